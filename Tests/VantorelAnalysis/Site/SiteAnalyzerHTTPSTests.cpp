/*
 * Hands small sets of page snapshots to the check for pages served over plain http and compares
 * the findings with the expected detail text and evidence. run() calls that one check, with crawl
 * facts that are empty unless a test passes some; checked() builds facts holding one HTTPS check
 * of the shared page URL. The item helpers build expected evidence in the order the check reports
 * it: page URL, status, https URL, then what the https request gave. The tests cover which pages
 * are reported, what the https answer adds, and how long URLs and ports are written.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsOf;
using testing::itemsText;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Value = EvidenceValue;

// Shared by the snapshots and by the httpURL that checked() fills in. The two have to be equal for
// an https answer to count for the page.
const std::string page = "http://a.example/shop";

// Calls the single check instead of analyze(), so findings of other checks can't change the
// counts. A mismatch with the evidence catalog is an EXPECT: it fails the test, but the findings
// still come back for the caller's own comparisons.
std::vector<Finding> run(const std::vector<PageSnapshot>& pages, const CrawlFacts& facts = {},
                         bool pageHygiene = true) {
    AnalyzerConfiguration configuration;
    configuration.pageHygiene = pageHygiene;
    auto findings =
        SiteAnalyzer(PageAnalyzer(configuration)).checkHTTPPagesWithoutHTTPSRedirect(pages, facts);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// The http and https URLs are fixed and the rest varies by outcome. Cases in which no HTTP answer
// arrived pass a status of 0, and the two optional texts stay unset unless a case gives them.
CrawlFacts checked(HTTPSCheck::Outcome outcome, std::int64_t statusCode,
                   std::optional<std::string> finalURL = std::nullopt,
                   std::optional<std::string> transportFailure = std::nullopt) {
    CrawlFacts facts;
    facts.httpsCheck = HTTPSCheck{.httpURL = page,
                                  .httpsURL = "https://a.example/shop",
                                  .outcome = outcome,
                                  .statusCode = statusCode,
                                  .finalURL = std::move(finalURL),
                                  .transportFailure = std::move(transportFailure)};
    return facts;
}

EvidenceItem pageURLItem(std::string url) {
    return EvidenceItem::make("page_url", "Page, served over http", Role::observed,
                              Origin::httpResponse, Value::url(std::move(url)));
}

EvidenceItem statusItem(std::int64_t status) {
    return EvidenceItem::make("status_code", "HTTP status", Role::observed, Origin::httpResponse,
                              Value::integer(status));
}

EvidenceItem httpsURLItem(std::string url) {
    // Unlike page_url, this value is text and not a URL value, and its origin is the URL: it is
    // derived from the page's address, not from a response.
    return EvidenceItem::make("https_url", "The page's https:// URL", Role::observed, Origin::url,
                              Value::text(std::move(url)));
}

// Takes the evidence spelling of an outcome, such as "https_works" for httpsWorks. "not_requested"
// has no outcome in these cases; it is expected when the facts hold no check of this page.
EvidenceItem checkItem(std::string outcome) {
    return EvidenceItem::make("https_check", "What the https:// URL answered", Role::observed,
                              Origin::httpResponse, Value::text(std::move(outcome)));
}

// What counts is a successful answer that stayed on http. The content type makes no difference, so
// the PDF is reported, while a redirect to https, a 404 and a failed fetch are not.
TEST(SiteAnalyzerHTTPS, ReportsPagesThatStayedOnHTTP) {
    struct Case {
        std::string name;
        PageSnapshot page;
        bool reported;
    };
    const std::vector<Case> cases{
        {"an http page answering 200", htmlPage(page), true},
        {"an http page whose content is not HTML", testing::pageOfType(page, "application/pdf"),
         true},
        {"an http page redirected to https",
         testing::redirectedPage(page, "https://a.example/shop"), false},
        {"an https page", htmlPage("https://a.example/shop"), false},
        {"an http page answering 404", htmlPage(page, 404), false},
        {"an http page that failed", testing::failedPage(page, "Timed out."), false},
        {"a scheme written in capitals", htmlPage("HTTP://a.example/shop"), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(run({test.page}).size(), test.reported ? 1u : 0u);
    }
    // The same snapshot as in the first case, which is reported there; with pageHygiene off the
    // check yields nothing.
    EXPECT_TRUE(run({htmlPage(page)}, {}, false).empty());
}

TEST(SiteAnalyzerHTTPS, WithoutAnHTTPSCheckOfThePage) {
    // The check asked for another page.
    CrawlFacts facts = checked(HTTPSCheck::Outcome::httpsWorks, 200);
    // The check still says httpsWorks with 200, but for another URL. The finding must therefore
    // leave that answer out of its detail and give "not_requested" as the check's evidence.
    facts.httpsCheck->httpURL = "http://a.example/";
    const auto findings = run({htmlPage(page)}, facts);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::httpPageWithoutHTTPSRedirect);
    EXPECT_EQ(findings[0].url, page);
    EXPECT_EQ(findings[0].subject, "");
    EXPECT_EQ(findings[0].source, std::nullopt);
    EXPECT_EQ(findings[0].detail, "HTTP 200 at " + page + " without a redirect to https://.");
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({pageURLItem(page), statusItem(200), httpsURLItem("https://a.example/shop"),
                         checkItem("not_requested")}));
}

TEST(SiteAnalyzerHTTPS, WhatTheHTTPSVersionAnswered) {
    // Ends right after the https URL, so the text each case adds starts with a space.
    const std::string intro = "HTTP 200 at " + page +
                              " without a redirect to https://. The scan requested the https:// "
                              "version: https://a.example/shop";
    struct Case {
        std::string name;
        CrawlFacts facts;
        std::string detail;
        std::vector<EvidenceItem> checkItems;
    };
    // Expected just where an https response arrived. The two cases with status 0 list no such
    // item, so 0 is not passed off as a status.
    const auto httpsStatus = [](std::int64_t status) {
        return EvidenceItem::make("https_status_code", "HTTP status over https", Role::observed,
                                  Origin::httpResponse, Value::integer(status));
    };
    const auto httpsFinal = [](std::string url) {
        return EvidenceItem::make("https_final_url", "Where the https:// request ended",
                                  Role::observed, Origin::redirectChain,
                                  Value::url(std::move(url)));
    };
    // An error status is written with its reason phrase, "503 Service Unavailable". For the
    // redirect the detail names the target but not the 301, which appears in the evidence alone.
    const std::vector<Case> cases{
        {"HTTPS works",
         checked(HTTPSCheck::Outcome::httpsWorks, 200, "https://a.example/shop"),
         intro + " answers HTTP 200: HTTPS works, only the redirect is missing.",
         {checkItem("https_works"), httpsStatus(200), httpsFinal("https://a.example/shop")}},
        {"it redirects away",
         checked(HTTPSCheck::Outcome::redirectsAway, 301, "https://b.example/"),
         intro + " redirects to https://b.example/, not followed.",
         {checkItem("redirects_away"), httpsStatus(301), httpsFinal("https://b.example/")}},
        {"it answers an error",
         checked(HTTPSCheck::Outcome::httpsError, 503),
         intro + " answers HTTP 503 Service Unavailable.",
         {checkItem("https_error"), httpsStatus(503)}},
        {"no response",
         checked(HTTPSCheck::Outcome::noResponse, 0, std::nullopt, "tls_handshake"),
         intro + " gave no response (tls_handshake).",
         {checkItem("no_response")}},
        {"robots.txt disallows it",
         checked(HTTPSCheck::Outcome::blockedByRobotsTxt, 0),
         intro + " not requested: robots.txt disallows it.",
         {checkItem("blocked_by_robots_txt")}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto findings = run({htmlPage(page)}, test.facts);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].detail, test.detail);
        std::vector<EvidenceItem> expected{pageURLItem(page), statusItem(200),
                                           httpsURLItem("https://a.example/shop")};
        // The first three items are the same for all outcomes; the outcome's own items follow
        // them.
        expected.insert(expected.end(), test.checkItems.begin(), test.checkItems.end());
        EXPECT_EQ(itemsText(itemsOf(findings[0])), itemsText(expected));
    }
}

TEST(SiteAnalyzerHTTPS, LongURLsAndOtherPorts) {
    // "http://a.example/" is 17 characters.
    const std::string exactly200 = "http://a.example/" + std::string(183, 'p');
    // One character over the limit: 17 + 183 is 200, which is printed whole, and 201 is cut to 199
    // characters plus the ellipsis, which makes 200 again.
    const std::string longer = exactly200 + "q";
    // Reads the first finding directly, so the URL passed in has to be one the check reports.
    auto detailOf = [](const std::string& url) { return run({htmlPage(url)})[0].detail; };
    EXPECT_EQ(detailOf(exactly200),
              "HTTP 200 at " + exactly200 + " without a redirect to https://.");
    EXPECT_EQ(detailOf(longer), "HTTP 200 at " + exactly200.substr(0, 199) +
                                    "\u2026 without a redirect to https://.");

    // Item 2 is the https URL, after page URL and status. Port 80 is http's default and is dropped
    // for https; the third page shows the host put in lower case and the fragment removed.
    const auto findings =
        run({htmlPage("http://a.example:8080/x"), htmlPage("http://a.example:80/y"),
             htmlPage("http://A.example/z#f")});
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(itemsText({itemsOf(findings[0])[2]}), itemsText({httpsURLItem("")}));
    EXPECT_EQ(itemsText({itemsOf(findings[1])[2]}),
              itemsText({httpsURLItem("https://a.example/y")}));
    EXPECT_EQ(itemsText({itemsOf(findings[2])[2]}),
              itemsText({httpsURLItem("https://a.example/z")}));
}

} // namespace
} // namespace vantorel
