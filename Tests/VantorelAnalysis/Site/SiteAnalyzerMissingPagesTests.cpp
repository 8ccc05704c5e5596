/*
 * Tests two checks of SiteAnalyzer: requests that failed without an HTTP response, and made-up
 * URLs that were answered as if they existed. The helpers build page snapshots, robots.txt facts
 * or probes, pass them through one check, and assert that the findings match the evidence catalog
 * before handing them back. The tests then compare the wording of each finding, or its evidence
 * items as text. The string constants build on one another, so their order of definition matters.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/ReportedFinding.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::failedPage;
using testing::htmlPage;
using testing::itemsOf;
using testing::itemsText;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// Ends in a slash so that paths can be appended directly. The same string is also the origin
// expected in the findings, so changing its form changes both the input and the expected results.
const std::string site = "https://a.example/";

using Reported = testing::ReportedFinding;
using testing::reportedFindings;

// The defaults give no crawl facts and host scope, so a test that passes only pages sees the
// effect of those pages alone.
std::vector<Finding> networkFailures(const std::vector<PageSnapshot>& pages,
                                     const CrawlFacts& facts = {},
                                     CrawlScope scope = CrawlScope::host) {
    auto findings = SiteAnalyzer().checkNetworkFailures(pages, facts, testing::url(site), scope);
    // A non-fatal expectation: on a catalog mismatch the findings are still returned, so the
    // caller's own comparison also runs and reports.
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// Sets both the error text and the typed kind, and takes the text from the kind so that the two
// agree. Tests that need the kind to come from the text alone call failedPage directly.
PageSnapshot failedWith(std::string url, TransportFailure kind) {
    PageSnapshot page = failedPage(std::move(url), std::string(transportFailureMessage(kind)));
    page.transportFailure = kind;
    return page;
}

// Answered pages /ok0, /ok1, … on the start origin.
std::vector<PageSnapshot> answered(int count) {
    std::vector<PageSnapshot> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(htmlPage(site + "ok" + std::to_string(i)));
    return pages;
}

// Keeps the order of both lists, with the second after the first. Order matters because the detail
// text names failed URLs in the order the pages were given.
std::vector<PageSnapshot> plus(std::vector<PageSnapshot> pages, std::vector<PageSnapshot> more) {
    pages.insert(pages.end(), more.begin(), more.end());
    return pages;
}

// The message for tlsCertificateDate written out in full, so the test pins the wording instead of
// asking transportFailureMessage for it.
const std::string expired =
    "TLS/certificate error: the certificate has expired or is not yet valid.";

// Covers grouping by origin, the threshold for reporting and the wording. A single TLS failure is
// reported even beside 50 answers, while a single DNS failure is dropped once the origin has
// answered anything. Two DNS failures beside one answer are reported, and so is one DNS failure
// when nothing answered.
TEST(SiteAnalyzerNetworkFailures, ReportsPerOriginWhatFailedAndHowOften) {
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        // An empty list is an assertion too: the pages must produce no finding at all.
        std::vector<Reported> expected;
    };
    const auto dns = [](std::string path) {
        return failedWith(site + std::move(path), TransportFailure::dns);
    };
    // The total can exceed the failures listed. In the connection case five requests went out, but
    // the noNetwork one is left out of the failures, giving "4 of 5": two timeouts, one refused,
    // one lost. The URLs follow page order, so e, d and c are named and b becomes "and 1 more". In
    // the default port case both origins are judged separately, so each reads "1 of 1" rather than
    // sharing "2 of 2".
    const std::vector<Case> cases{
        {"one TLS failure among fifty answers",
         plus(answered(50), {failedWith(site + "x", TransportFailure::tlsCertificateDate)}),
         {{IssueCode::siteTLSError, site, "",
           "1 of 51 requests failed without an HTTP response: 1 \u00D7 " + expired + " (" + site +
               "x). 50 other requests to this origin got an HTTP response, so the failures are "
               "intermittent."}}},
        {"one DNS failure beside an answer is chance", plus(answered(1), {dns("a")}), {}},
        {"two DNS failures beside an answer",
         plus(answered(1), {dns("a"), dns("b")}),
         {{IssueCode::siteDNSFailure, site, "",
           "2 of 3 requests failed without an HTTP response: 2 \u00D7 Host not found (DNS). (" +
               site + "a, " + site +
               "b). 1 other request to this origin got an HTTP response, so the failures are "
               "intermittent."}}},
        {"one DNS failure with nothing answered",
         {dns("a")},
         {{IssueCode::siteDNSFailure, site, "",
           "1 of 1 requests failed without an HTTP response: 1 \u00D7 Host not found (DNS). (" +
               site + "a). No request to this origin got an HTTP response."}}},
        {"failures of no network and other kinds are not reported",
         {failedWith(site + "a", TransportFailure::noNetwork),
          failedWith(site + "b", TransportFailure::other)},
         {}},
        {"connection failures by kind in declaration order, three named and the rest counted",
         {failedWith(site + "e", TransportFailure::connectionLost),
          failedWith(site + "d", TransportFailure::timeout),
          failedWith(site + "c", TransportFailure::connectionRefused),
          failedWith(site + "b", TransportFailure::timeout),
          failedWith(site + "a", TransportFailure::noNetwork)},
         {{IssueCode::siteNetworkErrors, site, "",
           "4 of 5 requests failed without an HTTP response: 2 \u00D7 Timed out. 1 \u00D7 "
           "Connection refused. 1 \u00D7 Connection lost. (" +
               site + "e, " + site + "d, " + site + "c and 1 more). " +
               "No request to this origin got an HTTP response."}}},
        {"a stored error text names the kind",
         {failedPage(site + "a", "Timed out after 30 seconds."),
          failedPage(site + "b", "TLS/certificate error: something else")},
         {{IssueCode::siteTLSError, site, "",
           "1 of 2 requests failed without an HTTP response: 1 \u00D7 TLS/certificate error: the "
           "secure connection failed. (" +
               site + "b). No request to this origin got an HTTP response."},
          {IssueCode::siteNetworkErrors, site, "",
           "1 of 2 requests failed without an HTTP response: 1 \u00D7 Timed out. (" + site +
               "a). No request to this origin got an HTTP response."}}},
        {"a failure outside the crawl is not counted",
         {failedWith("https://b.example/x", TransportFailure::dns)},
         {}},
        {"an explicit default port is an origin of its own",
         {dns("a"), failedWith("https://a.example:443/b", TransportFailure::dns)},
         {{IssueCode::siteDNSFailure, "https://a.example/", "",
           "1 of 1 requests failed without an HTTP response: 1 \u00D7 Host not found (DNS). (" +
               site + "a). No request to this origin got an HTTP response."},
          {IssueCode::siteDNSFailure, "https://a.example:443/", "",
           "1 of 1 requests failed without an HTTP response: 1 \u00D7 Host not found (DNS). "
           "(https://a.example:443/b). No request to this origin got an HTTP response."}}},
        {"host letter case is one origin",
         {dns("a"), failedWith("https://A.example/b", TransportFailure::dns)},
         {{IssueCode::siteDNSFailure, site, "",
           "2 of 2 requests failed without an HTTP response: 2 \u00D7 Host not found (DNS). (" +
               site +
               "a, https://A.example/b). No request to this origin got an HTTP "
               "response."}}},
        {"a negative status is not counted",
         {dns("a"),
          [] {
              // The page is neither an answer nor a failure, so the total stays at 1. Were it
              // taken as an answer, the lone DNS failure would count as chance and the finding
              // would vanish.
              PageSnapshot page = htmlPage(site + "odd");
              page.statusCode = -1;
              return page;
          }()},
         {{IssueCode::siteDNSFailure, site, "",
           "1 of 1 requests failed without an HTTP response: 1 \u00D7 Host not found (DNS). (" +
               site + "a). No request to this origin got an HTTP response."}}},
    };
    // The comparison covers the whole list, so an extra finding or a different order fails as
    // well. TLS findings come before connection findings for the same origin.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(networkFailures(test.pages)), test.expected);
    }
}

// Six requests to one origin yield two findings: one TLS failure, three timeouts, one answer and
// one failure whose text matches no known kind. That last one appears in neither finding but still
// counts in the total of 6.
TEST(SiteAnalyzerNetworkFailures, EachFindingListsOnlyItsOwnFailures) {
    PageSnapshot timeoutAfterRedirect = failedWith(site + "r", TransportFailure::timeout);
    // The failure happened after a redirect, so the evidence must name the final URL "r/" and not
    // the requested "r".
    timeoutAfterRedirect.finalURL = site + "r/";
    PageSnapshot unrecognised = failedPage(site + "u", "The server hung up.");
    const auto findings = networkFailures(
        {failedWith(site + "t2", TransportFailure::timeout), htmlPage(site),
         failedWith(site + "tls", TransportFailure::tlsCertificateUntrusted), timeoutAfterRedirect,
         failedWith(site + "t1", TransportFailure::timeout), unrecognised});
    // Must be fatal, because the lines below index findings[0] and findings[1].
    ASSERT_EQ(testing::codesOf(findings),
              testing::codeNames({IssueCode::siteTLSError, IssueCode::siteNetworkErrors}));
    // Nine characters are enough to pin both numbers, as in "1 of 6 re"; the full wording is
    // covered by the table test above.
    EXPECT_EQ(findings[0].detail.substr(0, 9), "1 of 6 re");
    EXPECT_EQ(findings[1].detail.substr(0, 9), "3 of 6 re");

    const auto record = [](std::string url, std::string kind, std::string message) {
        return EvidenceRecord{{"url", Scalar::text(std::move(url))},
                              {"kind", Scalar::text(std::move(kind))},
                              {"message", Scalar::text(std::move(message))},
                              {"request", Scalar::text("page")}};
    };
    // Both findings share these two items, since answers and totals belong to the origin and not
    // to the kind of failure.
    const auto counts = [](std::int64_t answeredCount, std::int64_t total) {
        return std::vector<EvidenceItem>{
            EvidenceItem::make("answered_requests",
                               "Requests to this origin that got an HTTP response", Role::measured,
                               Origin::transport, Value::integer(answeredCount),
                               EvidenceUnit::items),
            EvidenceItem::make("total_requests", "Requests to this origin", Role::measured,
                               Origin::transport, Value::integer(total), EvidenceUnit::items)};
    };
    // The failures item has to be inserted at the front because item order is part of the compared
    // text. The pages were passed as t2, r, t1, yet the records are expected as r/, t1, t2, so
    // evidence is ordered by URL and not by page order.
    auto network = counts(1, 6);
    network.insert(network.begin(),
                   EvidenceItem::make("failures", "Requests without an HTTP response",
                                      Role::observed, Origin::transport,
                                      Value::records({
                                          record(site + "r/", "timeout", "Timed out."),
                                          record(site + "t1", "timeout", "Timed out."),
                                          record(site + "t2", "timeout", "Timed out."),
                                      })));
    EXPECT_EQ(itemsText(itemsOf(findings[1])), itemsText(network));
    auto tls = counts(1, 6);
    tls.insert(tls.begin(),
               EvidenceItem::make(
                   "failures", "Requests without an HTTP response", Role::observed,
                   Origin::transport,
                   Value::records({record(site + "tls", "tls_certificate_untrusted",
                                          std::string(transportFailureMessage(
                                              TransportFailure::tlsCertificateUntrusted)))})));
    EXPECT_EQ(itemsText(itemsOf(findings[0])), itemsText(tls));
}

// A robots.txt request is attributed to the origin of its final URL and is marked "robots_txt" in
// the evidence, where pages are marked "page".
TEST(SiteAnalyzerNetworkFailures, RobotsTxtRequestsCountWhereTheyEnded) {
    CrawlFacts facts;
    facts.robotsTxt = testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
    facts.robotsTxt->finalURL = site + "moved/robots.txt";
    facts.robotsTxt->transportFailure = TransportFailure::connectionRefused;
    // Clears the error text so that the typed kind set above is the only source for the reported
    // failure.
    facts.robotsTxt->fetchError.reset();
    RobotsTxtFact otherHost =
        testing::robotsFact("https://b.example", RobotsTxtFact::Outcome::unreachable);
    otherHost.transportFailure = TransportFailure::connectionRefused;
    // This host lies outside the host scope of the start URL, so its failure must not add a second
    // finding.
    facts.additionalRobotsTxt = std::vector<RobotsTxtFact>{otherHost};

    // No pages are passed, so the robots.txt request alone makes up the "1 of 1".
    const auto findings = networkFailures({}, facts);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "1 of 1 requests failed without an HTTP response: 1 \u00D7 Connection refused. (" +
                  site + "moved/robots.txt). No request to this origin got an HTTP response.");
    EXPECT_EQ(
        itemsText({itemsOf(findings[0])[0]}),
        itemsText({EvidenceItem::make(
            "failures", "Requests without an HTTP response", Role::observed, Origin::transport,
            Value::records({{{"url", Scalar::text(site + "moved/robots.txt")},
                             {"kind", Scalar::text("connection_refused")},
                             {"message", Scalar::text("Connection refused.")},
                             {"request", Scalar::text("robots_txt")}}}))}));

    // An answered robots.txt counts as an answered request of its origin.
    CrawlFacts answeredFacts = testing::crawlFacts(site, "User-agent: *\n");
    // The answered robots.txt turns the lone DNS failure into one beside an answer, which is
    // treated as chance. Without those facts the same page would be reported.
    const auto beside =
        networkFailures({failedWith(site + "a", TransportFailure::dns)}, answeredFacts);
    EXPECT_TRUE(beside.empty());
}

// Takes an optional so that a test can tell absent probes (nullopt) from a list of probes.
std::vector<Finding> missingPages(std::optional<std::vector<MissingPageProbe>> probes) {
    CrawlFacts facts;
    facts.missingPageProbes = std::move(probes);
    auto findings = SiteAnalyzer().checkMissingPages(facts);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// Built from site, which therefore has to be defined earlier in this file: both are initialised at
// run time, in order of definition.
const std::string probeURL = site + "vantorel-missing-page-1";

// Outcome and response are set independently, so a test can build combinations such as a success
// without a response.
MissingPageProbe probe(std::optional<PageSnapshot> response,
                       MissingPageProbe::Outcome outcome = MissingPageProbe::Outcome::success) {
    return MissingPageProbe{
        .origin = site, .url = probeURL, .outcome = outcome, .response = std::move(response)};
}

// Both values are optional because an absent text length and a length of 0 read differently: 0
// yields "0 characters of visible text", while an absent one leaves the phrase out.
PageSnapshot answer(std::optional<std::string> title = std::nullopt,
                    std::optional<std::int64_t> textLength = std::nullopt) {
    PageSnapshot page = htmlPage(probeURL);
    page.title = std::move(title);
    page.textLength = textLength;
    return page;
}

// The detail grows with what is known about the response. Title and text length come with a note
// on whether they were read from served or rendered HTML; with neither, the text stops after the
// status. A document of another type is described by its content type alone.
TEST(SiteAnalyzerMissingPages, SaysWhatTheMadeUpURLGot) {
    const std::string got =
        "Requested " + probeURL + ", a made-up URL no page on the site has, and got ";
    PageSnapshot redirected = answer("Home");
    redirected.finalURL = site;
    // Each hop is printed as its status and URL, and the final URL closes the chain: 301 for the
    // probe URL, 302 for "x", then the start page. The final status of 200 comes first in the
    // sentence.
    redirected.redirects = {
        RedirectHop{.url = probeURL, .statusCode = 301, .target = site + "x"},
        RedirectHop{.url = site + "x", .statusCode = 302, .target = site},
    };
    // These two lengths sit on either side of the title limit. 120 characters are shown whole; 121
    // are cut to 119 plus an ellipsis, so the shown title is again 120 characters long.
    const std::string title120(120, 't');
    const std::string title121(121, 't');
    struct Case {
        std::string name;
        MissingPageProbe probe;
        std::string detail;
    };
    const std::vector<Case> cases{
        {"a title and visible text", probe(answer("Home", 1234)),
         got + "HTTP 200. The response has title \"Home\", 1234 characters of visible text "
               "(served HTML)."},
        {"after rendering", probe(testing::rendered(answer(std::nullopt, 0))),
         got + "HTTP 200. The response has 0 characters of visible text (after rendering)."},
        {"after two redirects", probe(redirected),
         got + "HTTP 200 after redirects (301 " + probeURL + " \u2192 302 " + site + "x \u2192 " +
             site + "). The response has title \"Home\" (served HTML)."},
        {"a document that is not HTML", probe(testing::pageOfType(probeURL, "application/pdf")),
         got + "HTTP 200. The response is application/pdf."},
        {"HTML without title or text", probe(answer()), got + "HTTP 200."},
        {"no content type", probe(testing::pageOfType(probeURL, std::nullopt)), got + "HTTP 200."},
        {"a title of 120 characters is shown whole", probe(answer(title120)),
         got + "HTTP 200. The response has title \"" + title120 + "\" (served HTML)."},
        {"a title of 121 characters is cut", probe(answer(title121)),
         got + "HTTP 200. The response has title \"" + std::string(119, 't') +
             "\u2026\" (served HTML)."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto findings = missingPages(std::vector<MissingPageProbe>{test.probe});
        // One probe must give exactly one finding, and it is filed under the probe's origin, not
        // under the made-up URL.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(
            reportedFindings(findings),
            (std::vector<Reported>{{IssueCode::siteMissingPagesReturn200, site, "", test.detail}}));
    }
}

TEST(SiteAnalyzerMissingPages, OnlyASuccessWithAResponseIsReported) {
    using Outcome = MissingPageProbe::Outcome;
    // Runs through the outcomes that allCases lists, so one added there is expected to give no
    // finding unless this test is changed. The response is the same each time, so only the outcome
    // decides.
    for (const Outcome outcome : allCases<Outcome>()) {
        SCOPED_TRACE(std::string(rawValue(outcome)));
        const auto findings = missingPages(std::vector<MissingPageProbe>{probe(answer(), outcome)});
        EXPECT_EQ(findings.size(), outcome == Outcome::success ? 1u : 0u);
    }
    // A success without a response has nothing to describe and is skipped, as are absent probes.
    EXPECT_TRUE(missingPages(std::vector<MissingPageProbe>{probe(std::nullopt)}).empty());
    EXPECT_TRUE(missingPages(std::nullopt).empty());
    // Identical probes are not merged: each one gives its own finding.
    EXPECT_EQ(missingPages(std::vector<MissingPageProbe>{probe(answer()), probe(answer())}).size(),
              2u);
}

// Pins the full list of evidence items and their order for a rendered page reached through one
// redirect.
TEST(SiteAnalyzerMissingPages, EvidenceOfTheProbe) {
    PageSnapshot page = testing::rendered(answer("Home", 12));
    page.finalURL = site;
    page.redirects = {RedirectHop{.url = probeURL, .statusCode = 301, .target = site}};
    const auto findings = missingPages(std::vector<MissingPageProbe>{probe(page)});
    ASSERT_EQ(findings.size(), 1u);
    const EvidenceRecord hop{{"index", Scalar::integer(1)},
                             {"url", Scalar::text(probeURL)},
                             {"status_code", Scalar::integer(301)},
                             {"target", Scalar::text(site)},
                             {"target_length", Scalar::integer(18)}};
    constexpr auto origin = Origin::missingPageProbe;
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("probe_url", "Made-up URL requested", Role::observed, origin,
                                     Value::url(probeURL)),
                  EvidenceItem::make("status_code", "HTTP status", Role::observed, origin,
                                     Value::integer(200)),
                  EvidenceItem::make("final_url", "URL of the final response", Role::observed,
                                     origin, Value::url(site)),
                  EvidenceItem::make("redirect_chain",
                                     "Redirect chain (each hop's URL, status and target)",
                                     Role::observed, origin, Value::records({hop})),
                  EvidenceItem::make("title", "Title", Role::observed, origin, Value::text("Home")),
                  EvidenceItem::make("text_length", "Visible text", Role::measured, origin,
                                     Value::integer(12), EvidenceUnit::characters),
                  EvidenceItem::make("content_type", "Content type", Role::observed, origin,
                                     Value::text("text/html")),
                  EvidenceItem::make("content_version", "Title and text read from", Role::observed,
                                     origin, Value::text("rendered_html")),
              }));

    // A document that is not HTML has no title, text or version items.
    PageSnapshot pdf = testing::pageOfType(probeURL, "application/pdf");
    // Set on purpose, so the test shows that a title is left out because of the content type and
    // not because it was missing.
    pdf.title = "Ignored";
    const auto other = missingPages(std::vector<MissingPageProbe>{probe(pdf)});
    ASSERT_EQ(other.size(), 1u);
    // Compares keys only. redirect_chain is expected here even though the test sets no redirects.
    EXPECT_EQ(testing::keysOf(itemsOf(other[0])),
              (std::vector<std::string>{"probe_url", "status_code", "final_url", "redirect_chain",
                                        "content_type"}));
}

} // namespace
} // namespace vantorel
