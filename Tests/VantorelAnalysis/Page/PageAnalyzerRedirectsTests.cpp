/*
 * Tests how PageAnalyzer reports HTTP redirects and meta refreshes, and the sentence that
 * redirectReachNote makes of a chain. The helpers build hops, pages and numbered chains, and the
 * tests then adjust the stop reason or the final URL before passing the page to one check method.
 * Codes, details and evidence are compared with written-out text. Where a chain is long, its text
 * is taken from the page's own redirectChainText(), so those cases check where the chain is placed
 * in the sentence and not how it is formatted.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::allMatchEvidenceCatalog;
using testing::codeNames;
using testing::codesOf;
using testing::itemsOf;
using testing::itemsText;
using testing::keysOf;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;
using Keys = std::vector<std::string>;

// Has the default configuration and is shared by the tests in this file. It is const, so no test
// can change the settings for another, and a test that needs other settings builds its own
// analyzer.
const PageAnalyzer analyzer;

// Shortens the tables below. The target is optional in the record itself, but the calls in this
// file each pass one.
RedirectHop hop(std::string url, std::int64_t status, std::optional<std::string> target) {
    return RedirectHop{.url = std::move(url), .statusCode = status, .target = std::move(target)};
}

// The status belongs to the response at the end of the chain, while each hop has its own. Nothing
// here derives finalURL from the hops, so a caller has to pass a value that fits the last target,
// or a different one on purpose.
PageSnapshot pageWith(std::string url, std::vector<RedirectHop> hops, std::string finalURL,
                      std::int64_t status = 200) {
    PageSnapshot page = testing::htmlPage(std::move(url), status);
    page.redirects = std::move(hops);
    page.finalURL = std::move(finalURL);
    return page;
}

// https://a.example/0 → /1 → … → /n through n 301s.
PageSnapshot chainOf(std::size_t count, std::int64_t status = 200) {
    // chainOf(2) gives the hops /0 to /1 and /1 to /2 and ends at /2. The status is what /2
    // answers: 200 is a finished chain, 302 one that is still redirecting and 0 one without a
    // response. A count of 0 gives no hops, and the page ends at the URL it started from.
    std::vector<RedirectHop> hops;
    for (std::size_t i = 0; i < count; ++i)
        hops.push_back(hop("https://a.example/" + std::to_string(i), 301,
                           "https://a.example/" + std::to_string(i + 1)));
    return pageWith("https://a.example/0", std::move(hops),
                    "https://a.example/" + std::to_string(count), status);
}

// Builds the evidence record expected for one hop, with an index that counts from 1. Length,
// permanence and validity are passed in rather than worked out from the other arguments, so each
// test states the values it expects. It also serves for hops that are not the first response, such
// as the upgrade hops below.
EvidenceRecord initialRecord(std::int64_t index, std::string url, std::int64_t status,
                             std::string target, std::int64_t length, std::string permanence,
                             bool valid) {
    return {{"index", Scalar::integer(index)},
            {"url", Scalar::text(std::move(url))},
            {"status_code", Scalar::integer(status)},
            {"target", Scalar::text(std::move(target))},
            {"target_length", Scalar::integer(length)},
            {"permanence", Scalar::text(std::move(permanence))},
            {"valid", Scalar::boolean(valid)}};
}

// A 301 gives the general finding alone. The finding is filed under the requested URL, and its
// subject is the URL where the chain ends.
TEST(PageAnalyzerRedirects, ClassificationOfAPermanentRedirect) {
    const PageSnapshot page = pageWith("https://a.example/old",
                                       {hop("https://a.example/old", 301, "https://a.example/new")},
                                       "https://a.example/new");
    const auto findings = analyzer.checkRedirectClassification(page);
    ASSERT_EQ(codesOf(findings), codeNames({IssueCode::redirectPresent}));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    EXPECT_EQ(findings[0].url, "https://a.example/old");
    EXPECT_EQ(findings[0].subject, "https://a.example/new");
    EXPECT_FALSE(findings[0].source);
    EXPECT_EQ(findings[0].detail,
              "https://a.example/old answers 301 (permanent); after 1 redirect it ends at "
              "https://a.example/new. Chain: 301 https://a.example/old \u2192 "
              "https://a.example/new.");
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText(
            {EvidenceItem::make("source_url", "URL that redirected", Role::observed,
                                Origin::httpResponse, Value::url("https://a.example/old")),
             EvidenceItem::make("final_url", "Where the recorded chain ends", Role::observed,
                                Origin::redirectChain, Value::url("https://a.example/new")),
             EvidenceItem::make("initial_status_code", "Status of the URL's own response",
                                Role::observed, Origin::httpResponse, Value::integer(301)),
             EvidenceItem::make("initial_permanence", "Permanence of that response", Role::measured,
                                Origin::redirectChain, Value::text("permanent")),
             EvidenceItem::make(
                 "redirect_hops", "Recorded redirect hops (status, URL, target, permanence)",
                 Role::observed, Origin::redirectChain,
                 Value::records({initialRecord(1, "https://a.example/old", 301,
                                               "https://a.example/new", 21, "permanent", true)})),
             EvidenceItem::make("hop_count", "Redirect responses", Role::measured,
                                Origin::redirectChain, Value::integer(1), EvidenceUnit::items),
             EvidenceItem::make("chain_resolved", "A final, non-redirect response arrived",
                                Role::observed, Origin::redirectChain, Value::boolean(true))}));

    // Uses the page that has just given a finding, so the empty result can come only from the
    // switch. The expectation after it covers the other way to an empty result, a page that was
    // never redirected.
    AnalyzerConfiguration off;
    off.redirectClassification = false;
    EXPECT_TRUE(PageAnalyzer(off).checkRedirectClassification(page).empty());
    EXPECT_TRUE(
        analyzer.checkRedirectClassification(testing::htmlPage("https://a.example/")).empty());
}

// Goes through four chains that differ in one respect each: a temporary first response, an
// unusable first record, an upgrade to HTTPS, and two upgrades in one chain. The general finding
// comes first each time, followed by the specific one if there is any.
TEST(PageAnalyzerRedirects, ClassificationOfTemporaryUnusableAndUpgradingHops) {
    // A 302 is also reported as temporary, its own response fifth in the evidence.
    const PageSnapshot temporary = pageWith(
        "https://a.example/old", {hop("https://a.example/old", 302, "https://a.example/new")},
        "https://a.example/new");
    const auto findings = analyzer.checkRedirectClassification(temporary);
    ASSERT_EQ(codesOf(findings),
              codeNames({IssueCode::redirectPresent, IssueCode::redirectTemporary}));
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    EXPECT_EQ(findings[0].detail,
              "https://a.example/old answers 302 (temporary); after 1 redirect it ends at "
              "https://a.example/new. Chain: 302 https://a.example/old \u2192 "
              "https://a.example/new.");
    // The temporary finding leaves the subject empty, unlike the general finding, whose subject in
    // the test above is the final URL.
    EXPECT_EQ(findings[1].subject, "");
    EXPECT_EQ(findings[1].detail,
              "https://a.example/old answers HTTP 302 Found, a temporary redirect, to "
              "https://a.example/new. Chain: 302 https://a.example/old \u2192 "
              "https://a.example/new.");
    // The same keys as for the general finding, with initial_hop inserted before the list of hops.
    // The comparison below picks it out by its position, index 4.
    EXPECT_EQ(keysOf(itemsOf(findings[1])),
              (Keys{"source_url", "final_url", "initial_status_code", "initial_permanence",
                    "initial_hop", "redirect_hops", "hop_count", "chain_resolved"}));
    EXPECT_EQ(
        itemsText({itemsOf(findings[1])[4]}),
        itemsText({EvidenceItem::make(
            "initial_hop", "The URL's own redirect response", Role::observed, Origin::redirectChain,
            Value::records({initialRecord(1, "https://a.example/old", 302, "https://a.example/new",
                                          21, "temporary", true)}))}));

    // The first stored hop is no usable redirect; a later one is.
    const PageSnapshot unusable = pageWith("https://a.example/a",
                                           {hop("https://a.example/a", 300, "https://a.example/b"),
                                            hop("https://a.example/b", 302, "https://a.example/c")},
                                           "https://a.example/c");
    // A 300 isn't treated as a usable redirect even though its record has a target. The evidence
    // therefore lacks the initial status and permanence, and the detail says why. The 302 on the
    // second hop doesn't raise the temporary finding, because that one depends on the URL's own
    // response. The chain text still shows the 300 as recorded.
    const auto odd = analyzer.checkRedirectClassification(unusable);
    ASSERT_EQ(codesOf(odd), codeNames({IssueCode::redirectPresent}));
    EXPECT_TRUE(allMatchEvidenceCatalog(odd));
    EXPECT_EQ(odd[0].detail,
              "https://a.example/a redirects (its own response isn't a usable redirect record); "
              "after 2 redirects it ends at https://a.example/c. Chain: 300 https://a.example/a "
              "\u2192 302 https://a.example/b \u2192 https://a.example/c.");
    EXPECT_EQ(keysOf(itemsOf(odd[0])),
              (Keys{"source_url", "final_url", "redirect_hops", "hop_count", "chain_resolved"}));

    // An upgrade to https, then another https URL.
    const PageSnapshot upgrading =
        pageWith("http://a.example/",
                 {hop("http://a.example/", 301, "https://a.example/"),
                  hop("https://a.example/", 301, "https://a.example/home")},
                 "https://a.example/home");
    // Just the first hop changes the scheme. The second goes from one https URL to another, so it
    // appears in the chain text but not among the upgrade hops.
    const auto upgrade = analyzer.checkRedirectClassification(upgrading);
    ASSERT_EQ(codesOf(upgrade),
              codeNames({IssueCode::redirectPresent, IssueCode::redirectHTTPToHTTPS}));
    EXPECT_TRUE(allMatchEvidenceCatalog(upgrade));
    EXPECT_EQ(upgrade[1].detail,
              "Hop 1 (301: http://a.example/ \u2192 https://a.example/) goes from HTTP to HTTPS. "
              "Chain: 301 http://a.example/ \u2192 301 https://a.example/ \u2192 "
              "https://a.example/home.");
    EvidenceRecord upgraded =
        initialRecord(1, "http://a.example/", 301, "https://a.example/", 18, "permanent", true);
    upgraded["normalization"] = Scalar::text("http_to_https");
    EXPECT_EQ(keysOf(itemsOf(upgrade[1])), (Keys{"source_url", "final_url", "upgrade_hops",
                                                 "redirect_hops", "hop_count", "chain_resolved"}));
    EXPECT_EQ(
        itemsText({itemsOf(upgrade[1])[2]}),
        itemsText({EvidenceItem::make("upgrade_hops", "Hops from HTTP to HTTPS", Role::observed,
                                      Origin::redirectChain, Value::records({upgraded}))}));

    // Two upgrades "go"; an upgrade that also changes the path has no normalization.
    const PageSnapshot twice = pageWith("http://a.example/",
                                        {hop("http://a.example/", 301, "https://a.example/x"),
                                         hop("https://a.example/x", 301, "http://b.example/"),
                                         hop("http://b.example/", 301, "https://b.example/")},
                                        "https://b.example/");
    // Hop 2 goes from HTTPS back to HTTP. This check doesn't report that, so there are two
    // findings, the general one and the one for the upgrades, which names hops 1 and 3.
    const auto both = analyzer.checkRedirectClassification(twice);
    ASSERT_EQ(both.size(), 2u);
    // Compares the start alone, because the point here is the plural: two hops are joined with
    // "and" and take "go", where a single hop takes "goes".
    EXPECT_TRUE(both[1].detail.starts_with(
        "Hop 1 (301: http://a.example/ \u2192 https://a.example/x) and hop 3 (301: "
        "http://b.example/ \u2192 https://b.example/) go from HTTP to HTTPS. Chain: "));
    // std::get throws if the value holds another kind of data, which would fail the test. The list
    // contains the upgrade hops only, so index 1 below is hop 3 of the chain.
    const auto& upgrades =
        std::get<Value::Records>(both[1].evidence->item("upgrade_hops")->value.storage).records;
    // Hop 1 also moves from / to /x, so it is more than a normalization. The key must still be
    // present with a null value, since at() throws for an absent key.
    EXPECT_EQ(upgrades[0].at("normalization"), Scalar::null());
    EXPECT_EQ(upgrades[1].at("normalization"), Scalar::text("http_to_https"));
}

TEST(PageAnalyzerRedirects, ClassificationOfAnUnfinishedChain) {
    // Four hops were followed, and the status of 0 says that nothing came back from /4. The first
    // response is a 301, so the general finding stands alone.
    PageSnapshot stopped = chainOf(4, 0);
    const auto findings = analyzer.checkRedirectClassification(stopped);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "https://a.example/0 answers 301 (permanent); after 4 redirects the chain stops at "
              "https://a.example/4 without a final page. Chain: " +
                  stopped.redirectChainText() + ".");
    // In the finished chain above this item is true. A status of 0 must turn it to false, in
    // keeping with the words "without a final page" in the detail.
    EXPECT_EQ(findings[0].evidence->item("chain_resolved")->value, Value::boolean(false));

    // A long chain lists its first 50 hops and says so; the stop is named.
    PageSnapshot capped = chainOf(60, 301);
    // The page itself answers 301, so after 60 hops the chain is still redirecting, and the
    // recorded stop says that the scan ended it at its limit.
    capped.redirectStop = RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 60};
    const auto long_ = analyzer.checkRedirectClassification(capped);
    ASSERT_EQ(long_.size(), 1u);
    EXPECT_TRUE(allMatchEvidenceCatalog(long_));
    // Two items join the usual ones at the end: the mark that the hop list was cut, and the reason
    // for the stop.
    EXPECT_EQ(keysOf(itemsOf(long_[0])),
              (Keys{"source_url", "final_url", "initial_status_code", "initial_permanence",
                    "redirect_hops", "hop_count", "chain_resolved", "redirect_hops_capped",
                    "stop_reason"}));
    // The list is cut to 50 records, but hop_count below must still give the true length of 60.
    // Code that counted the listed records instead would report too few.
    EXPECT_EQ(std::get<Value::Records>(long_[0].evidence->item("redirect_hops")->value.storage)
                  .records.size(),
              50u);
    EXPECT_EQ(long_[0].evidence->item("hop_count")->value, Value::integer(60));
    EXPECT_EQ(long_[0].evidence->item("stop_reason")->value, Value::text("hop_limit"));
}

// Each stop reason has its own wording, and several of them share the code redirectUnresolved. The
// table therefore compares the full detail and not just the code.
TEST(PageAnalyzerRedirects, StopFindings) {
    // The hops are 301s and the page itself answers 302, so the end of the chain is a redirect
    // that was not followed. This is why the details speak of HTTP 302 while the chain text lists
    // 301s. With 0 hops the very first response is the one that stopped.
    const auto stoppedPage = [](std::size_t hops, std::optional<RedirectStop> stop) {
        PageSnapshot page = chainOf(hops, 302);
        page.redirectStop = std::move(stop);
        return page;
    };
    using Reason = RedirectStop::Reason;
    struct Case {
        const char* name;
        PageSnapshot page;
        IssueCode code;
        std::string detail; // "{chain}" stands for the page's chain text
    };
    // The final URL is set back to /1, which is the URL of the second hop, so the chain ends at an
    // address it has already passed.
    PageSnapshot loop = chainOf(2, 302);
    loop.finalURL = "https://a.example/1";
    loop.redirectStop = RedirectStop{.reason = Reason::loop};
    // A hop limit gives two different codes. At 12 hops the chain is past the 10 that the detail
    // cites for Google's crawlers and gets redirectTooManyHops. At 5 it was cut short by the
    // scan's own limit and stays redirectUnresolved. Without a recorded limit the sentence can't
    // say how many were followed and uses a general ending. For a missing Location, an empty
    // string means that the header was there without a value, and an unset one that there was no
    // header. The words "reached after" appear only when there were hops.
    const Case cases[] = {
        {"no stop recorded", stoppedPage(1, std::nullopt), IssueCode::redirectUnresolved,
         "Stopped at HTTP 302: {chain}"},
        {"a loop", loop, IssueCode::redirectLoop,
         "After 2 redirects the chain points back to https://a.example/1, which it already "
         "passed: {chain}."},
        {"the hop limit after 12 hops",
         stoppedPage(12, RedirectStop{.reason = Reason::hopLimit, .limit = 12}),
         IssueCode::redirectTooManyHops,
         "Still redirecting after 12 redirect responses, more than the 10 hops Google's crawlers "
         "follow by default; Vantorel followed 12 redirects and didn't request the next target: "
         "{chain}."},
        {"the scan's limit of 5",
         stoppedPage(5, RedirectStop{.reason = Reason::hopLimit, .limit = 5}),
         IssueCode::redirectUnresolved,
         "Stopped at HTTP 302 after 5 redirects, the scan's own limit; Vantorel followed 5 "
         "redirects and didn't request the next target: {chain}"},
        {"a limit of 1", stoppedPage(1, RedirectStop{.reason = Reason::hopLimit, .limit = 1}),
         IssueCode::redirectUnresolved,
         "Stopped at HTTP 302 after 1 redirects, the scan's own limit; Vantorel followed 1 "
         "redirect and didn't request the next target: {chain}"},
        {"the hop limit without a recorded limit",
         stoppedPage(3, RedirectStop{.reason = Reason::hopLimit}), IssueCode::redirectUnresolved,
         "Stopped at HTTP 302 after 3 redirects, the scan's own limit; Vantorel didn't follow it "
         "further: {chain}"},
        {"a private network", stoppedPage(1, RedirectStop{.reason = Reason::privateNetwork}),
         IssueCode::redirectUnresolved,
         "Stopped at HTTP 302 (target on a private network, not followed): {chain}"},
        {"off the origin", stoppedPage(1, RedirectStop{.reason = Reason::offOrigin}),
         IssueCode::redirectUnresolved,
         "Stopped at HTTP 302 (target off the origin, not followed): {chain}"},
        {"an empty Location",
         stoppedPage(1, RedirectStop{.reason = Reason::missingLocation, .location = ""}),
         IssueCode::redirectLocationInvalid,
         "https://a.example/1 answers HTTP 302 Found (reached after {chain}) but has an empty "
         "Location header."},
        {"no Location on the first response",
         stoppedPage(0, RedirectStop{.reason = Reason::missingLocation}),
         IssueCode::redirectLocationInvalid,
         "https://a.example/0 answers HTTP 302 Found but has no Location header."},
        {"an unusable Location",
         stoppedPage(
             0, RedirectStop{.reason = Reason::invalidLocation, .location = "ftp://a.example/"}),
         IssueCode::redirectLocationInvalid,
         "https://a.example/0 answers HTTP 302 Found but has the Location \"ftp://a.example/\", "
         "which isn't a usable http(s) URL."},
        {"an unusable Location not recorded",
         stoppedPage(0, RedirectStop{.reason = Reason::invalidLocation}),
         IssueCode::redirectLocationInvalid,
         "https://a.example/0 answers HTTP 302 Found but has the Location \"\", which isn't a "
         "usable http(s) URL."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This check returns one finding by value and not a list, so it has no way to say that
        // nothing is wrong. The pages passed to it here all end in a redirect that was not
        // followed.
        const Finding finding = analyzer.checkRedirectStop(c.page);
        EXPECT_EQ(finding.code, c.code);
        // The finding is filed under the URL first requested, even when the response that stopped
        // the chain came from a later one.
        EXPECT_EQ(finding.url, "https://a.example/0");
        EXPECT_EQ(finding.subject, "");
        // The table is const, so the chain text is put into a copy. The placeholder is 7
        // characters long and occurs at most once in a detail, so a single replacement is enough.
        std::string detail = c.detail;
        if (const auto at = detail.find("{chain}"); at != std::string::npos)
            detail.replace(at, 7, c.page.redirectChainText());
        EXPECT_EQ(finding.detail, detail);
        EXPECT_TRUE(allMatchEvidenceCatalog({finding}));
    }

    // Neither check repeats the other's too-many-hops finding.
    PageSnapshot twelve = stoppedPage(12, RedirectStop{.reason = Reason::hopLimit, .limit = 12});
    // The 12 hops alone would be enough for the finding here, as the row with eleven hops below
    // shows, but the page still answers 302. That leaves the report to the stop check.
    EXPECT_TRUE(analyzer.checkRedirectChain(twelve).empty());
}

TEST(PageAnalyzerRedirects, ChainLength) {
    struct Case {
        const char* name;
        std::size_t hops;
        std::int64_t status;
        std::vector<IssueCode> codes;
    };
    // One hop is accepted, 2 and 3 give redirectChain, 4 to 10 redirectChainLong, and from 11 on
    // it is redirectTooManyHops. From 20 hops the browser limit is reported as well. A status of
    // 404 or 0 still counts as an end to the chain. If the page is still redirecting, the findings
    // about length are left out, but the one about the browser limit stays, since it concerns a
    // hop that has already been recorded.
    const Case cases[] = {
        {"one hop", 1, 200, {}},
        {"two hops", 2, 200, {IssueCode::redirectChain}},
        {"three hops", 3, 404, {IssueCode::redirectChain}},
        {"four hops", 4, 200, {IssueCode::redirectChainLong}},
        {"four hops without a response", 4, 0, {IssueCode::redirectChainLong}},
        {"ten hops", 10, 200, {IssueCode::redirectChainLong}},
        {"eleven hops", 11, 200, {IssueCode::redirectTooManyHops}},
        {"nineteen hops", 19, 200, {IssueCode::redirectTooManyHops}},
        {"twenty hops", 20, 200, {IssueCode::redirectTooManyHops, IssueCode::redirectBrowserLimit}},
        {"twenty hops, still redirecting", 20, 302, {IssueCode::redirectBrowserLimit}},
        {"three hops, still redirecting", 3, 301, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer.checkRedirectChain(chainOf(c.hops, c.status));
        EXPECT_EQ(codesOf(findings), codeNames(c.codes));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }

    // The detail of the shorter finding ends with the chain itself, while the one for four hops
    // below closes with a full stop. Both endings are compared exactly.
    const PageSnapshot two = chainOf(2);
    EXPECT_EQ(analyzer.checkRedirectChain(two)[0].detail,
              "2 redirects: 301 https://a.example/0 \u2192 301 https://a.example/1 \u2192 "
              "https://a.example/2");
    const PageSnapshot four = chainOf(4);
    EXPECT_EQ(analyzer.checkRedirectChain(four)[0].detail,
              "4 redirects: " + four.redirectChainText() + ".");
    // Eleven is the first length beyond the crawler limit of 10 and still within the 19 redirects
    // that the text gives for Chrome, so the sentence about browsers must be present.
    const PageSnapshot eleven = chainOf(11);
    EXPECT_EQ(analyzer.checkRedirectChain(eleven)[0].detail,
              "11 redirects before the final response (HTTP 200), more than the 10 hops Google's "
              "crawlers follow by default, so Googlebot generally doesn't reach it through this "
              "URL. Browsers still reach it (Chrome follows up to 19 redirects). Chain: " +
                  eleven.redirectChainText() + ".");
    // Without a response there is no status code to print, so the brackets hold "no response" in
    // place of "HTTP 200". The rest of the sentence stays the same.
    const PageSnapshot lost = chainOf(11, 0);
    EXPECT_EQ(
        analyzer.checkRedirectChain(lost)[0].detail,
        "11 redirects before the final response (no response), more than the 10 hops "
        "Google's crawlers follow by default, so Googlebot generally doesn't reach it through "
        "this URL. Browsers still reach it (Chrome follows up to 19 redirects). Chain: " +
            lost.redirectChainText() + ".");

    const PageSnapshot twenty = chainOf(20);
    // At 20 redirects the statement that browsers still reach the page would be false, so it must
    // be gone from the first finding. The second finding then explains the browser limit by
    // itself.
    const auto findings = analyzer.checkRedirectChain(twenty);
    EXPECT_EQ(findings[0].detail,
              "20 redirects before the final response (HTTP 200), more than the 10 hops Google's "
              "crawlers follow by default, so Googlebot generally doesn't reach it through this "
              "URL. Chain: " +
                  twenty.redirectChainText() + ".");
    EXPECT_EQ(findings[1].detail,
              "Redirect response 20 (301: https://a.example/19 \u2192 https://a.example/20) is "
              "where Chrome's top-level navigation fails with ERR_TOO_MANY_REDIRECTS (tested with "
              "Chrome 155: 19 redirects load, 20 don't). This is browser behavior, separate from "
              "Google's 10-hop crawler limit. The chain has 20 redirects in all.");
    EXPECT_EQ(findings[1].evidence->item("failing_hop")->value,
              Value::records({{{"index", Scalar::integer(20)},
                               {"url", Scalar::text("https://a.example/19")},
                               {"status_code", Scalar::integer(301)},
                               {"target", Scalar::text("https://a.example/20")},
                               {"target_length", Scalar::integer(20)}}}));
    // Still redirecting, so the length finding is left out and index 0 is the browser limit. The
    // scan ended at the very hop where the browser fails, so the detail can't give a total.
    EXPECT_TRUE(analyzer.checkRedirectChain(chainOf(20, 302))[0].detail.ends_with(
        "Vantorel stopped there too and requested nothing past it, so the rest of the chain is "
        "unknown."));
    // One hop more was recorded after the failing one, so the detail gives the number of redirects
    // again, 21.
    EXPECT_TRUE(analyzer.checkRedirectChain(chainOf(21, 302))[0].detail.ends_with(
        "The chain has 21 redirects in all."));
}

// Covers what a chain does rather than how long it is: loss of HTTPS, temporary redirects for mere
// normalizations, and overlong targets. The chains have one hop except for the two downgrades, so
// findings about length stay out of the way in the other rows.
TEST(PageAnalyzerRedirects, ChainShape) {
    struct Case {
        const char* name;
        PageSnapshot page;
        std::vector<IssueCode> codes;
        std::string detail; // of the last finding; "{chain}" stands for the chain text
    };
    const std::string longTarget = "https://a.example/" + std::string(3000 - 18, 'x');
    const std::string limitTarget = "https://a.example/" + std::string(2048 - 18, 'x');
    const Case cases[] = {
        {"a downgrade",
         pageWith("https://a.example/a", {hop("https://a.example/a", 301, "http://a.example/b")},
                  "http://a.example/b"),
         {IssueCode::redirectHTTPSToHTTP},
         "Hop 1 (301: https://a.example/a \u2192 http://a.example/b) goes from HTTPS to HTTP. "
         "Chain: {chain}."},
        {"two downgrades",
         pageWith("HTTPS://a.example/a",
                  {hop("HTTPS://a.example/a", 301, "HTTP://a.example/b"),
                   hop("http://a.example/b", 301, "https://a.example/c"),
                   hop("https://a.example/c", 308, "http://a.example/d")},
                  "http://a.example/d"),
         {IssueCode::redirectChain, IssueCode::redirectHTTPSToHTTP},
         "Hop 1 (301: HTTPS://a.example/a \u2192 HTTP://a.example/b) and hop 3 (308: "
         "https://a.example/c \u2192 http://a.example/d) goes from HTTPS to HTTP. Chain: {chain}."},
        {"a temporary normalization",
         pageWith("http://a.example/b", {hop("http://a.example/b", 302, "https://a.example/b/")},
                  "https://a.example/b/"),
         {IssueCode::redirectTemporaryNormalization},
         "Temporary redirect for a URL normalization: hop 1 (302, http \u2192 https and trailing "
         "slash: http://a.example/b \u2192 https://a.example/b/). Chain: {chain}."},
        {"a permanent normalization is fine",
         pageWith("http://a.example/b", {hop("http://a.example/b", 301, "https://a.example/b/")},
                  "https://a.example/b/"),
         {},
         ""},
        {"a temporary redirect elsewhere is fine",
         pageWith("http://a.example/b", {hop("http://a.example/b", 307, "https://a.example/c")},
                  "https://a.example/c"),
         {},
         ""},
        {"a 3,000-character target",
         pageWith("https://a.example/",
                  {RedirectHop::keepingTarget("https://a.example/", 301, longTarget)}, longTarget),
         {IssueCode::redirectTargetTooLong},
         "hop 1 points to a 3000-character URL starting https://a.example/" +
             std::string(120 - 18, 'x') + "\u2026 (limit 2048)."},
        {"a 2,048-character target",
         pageWith("https://a.example/", {hop("https://a.example/", 301, limitTarget)}, limitTarget),
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer.checkRedirectChain(c.page);
        EXPECT_EQ(codesOf(findings), codeNames(c.codes));
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
        // Rows without expected codes end here, because back() on an empty vector is undefined
        // behavior.
        if (findings.empty())
            continue;
        std::string detail = c.detail;
        if (const auto at = detail.find("{chain}"); at != std::string::npos)
            detail.replace(at, 7, c.page.redirectChainText());
        // Compares the last finding, since a finding about length may come first: the three hops
        // of the two downgrades give redirectChain before the downgrade itself.
        EXPECT_EQ(findings.back().detail, detail);
        EXPECT_EQ(findings.back().subject, "");
    }
}

// The content is the attribute as written and is passed separately from the delay and the target,
// so the three have to be kept in step by hand. The target is a plain string and is therefore
// always set. The case without a target further down fills in the struct directly for that reason.
MetaRefresh refresh(std::int64_t delay, std::string target, std::string content,
                    bool inHead = true) {
    return MetaRefresh{.delay = delay,
                       .target = std::move(target),
                       .content = std::move(content),
                       .inHead = inHead};
}

// A delay of 0 gives metaRefreshRedirect, a longer one metaRefreshDelayed. The pages differ in
// where the tag was found, because the closing sentence of the detail and the source both depend
// on that.
TEST(PageAnalyzerRedirects, MetaRefresh) {
    const auto toB = refresh(0, "https://a.example/b", "0; url=/b");
    const auto laterToC = refresh(5, "https://a.example/c", "5; url=/c");
    struct Case {
        const char* name;
        PageSnapshot page;
        std::optional<IssueCode> code;
        std::string subject;
        std::string detail;
        std::optional<EvidenceSource> source;
    };
    // Differs from an ordinary instant refresh in its position: the tag is not in the head, which
    // adds a sentence to the detail but leaves the code as it is.
    PageSnapshot inBody = testing::htmlPage("https://a.example/");
    inBody.metaRefresh = refresh(0, "https://a.example/b", "0; url=/b", false);

    // On a rendered page the snapshot's own fields describe the page after scripts ran, and raw
    // holds the served HTML. Setting the refresh on the snapshot alone means that scripts added
    // it.
    PageSnapshot renderedOnly = testing::rendered(testing::htmlPage("https://a.example/"));
    renderedOnly.metaRefresh = laterToC;

    // The smallest delay that counts as delayed. It also checks the singular, "after 1 second".
    PageSnapshot oneSecond = testing::htmlPage("https://a.example/");
    oneSecond.metaRefresh = refresh(1, "https://a.example/c", "1; url=/c");

    // The refresh sends the visitor back to the URL that had just redirected here, so the two
    // together never come to rest. The detail must point out the loop, but the code remains that
    // of an instant refresh.
    PageSnapshot loop = testing::redirectedPage("https://a.example/old", "https://a.example/new");
    loop.metaRefresh = refresh(0, "https://a.example/old", "0; url=/old");

    // The two versions would give different codes: 5 seconds in the rendered page, 0 in the served
    // HTML. The rendered value decides the code, subject and main sentence, and the served one is
    // merely quoted.
    PageSnapshot differing = testing::rendered(testing::htmlPage("https://a.example/"));
    differing.metaRefresh = laterToC;
    differing.raw->metaRefresh = toB;

    // The rendered page has lost the tag, yet the finding must still be raised from the served
    // HTML, as a browser may have followed it before scripts removed it.
    PageSnapshot servedOnly = testing::rendered(testing::htmlPage("https://a.example/"));
    servedOnly.raw->metaRefresh = toB;

    PageSnapshot both = testing::rendered(testing::htmlPage("https://a.example/"));
    both.metaRefresh = toB;
    both.raw->metaRefresh = toB;

    // The target is the page's own URL, so this refresh reloads the page and leads nowhere else.
    // It must not be reported, whatever its delay.
    PageSnapshot reload = testing::htmlPage("https://a.example/");
    reload.metaRefresh = refresh(30, "https://a.example/", "30");
    PageSnapshot noTarget = testing::htmlPage("https://a.example/");
    // Leaves the target unset while the content still has a url part. Without a target there is no
    // destination to report, so no finding is expected even with a delay of 0.
    noTarget.metaRefresh =
        MetaRefresh{.delay = 0, .content = "0; url=javascript:x", .inHead = true};

    // The source follows from where the tag was found. It is rawHTML for a page that wasn't
    // rendered and also when both versions agree, renderedHTML when only the rendered page has it,
    // and rawVsRendered when the versions differ or just the served HTML has it.
    const Case cases[] = {
        {"instant, in the body, not rendered", inBody, IssueCode::metaRefreshRedirect,
         "https://a.example/b",
         "<meta http-equiv=\"refresh\" content=\"0; url=/b\"> sends visitors to "
         "https://a.example/b at once; Google reads an instant meta refresh as a permanent "
         "redirect. It is in <body>, not in <head> where Google says to place it. Read from the "
         "served HTML.",
         EvidenceSource::rawHTML},
        {"delayed, rendered page only", renderedOnly, IssueCode::metaRefreshDelayed,
         "https://a.example/c",
         "<meta http-equiv=\"refresh\" content=\"5; url=/c\"> sends visitors to "
         "https://a.example/c after 5 seconds; Google reads a delayed meta refresh as a temporary "
         "redirect. Only the rendered page has it: scripts add it, so crawlers that don't run "
         "JavaScript don't see it.",
         EvidenceSource::renderedHTML},
        {"one second", oneSecond, IssueCode::metaRefreshDelayed, "https://a.example/c",
         "<meta http-equiv=\"refresh\" content=\"1; url=/c\"> sends visitors to "
         "https://a.example/c after 1 second; Google reads a delayed meta refresh as a temporary "
         "redirect. Read from the served HTML.",
         EvidenceSource::rawHTML},
        {"back to the URL that redirected here", loop, IssueCode::metaRefreshRedirect,
         "https://a.example/old",
         "<meta http-equiv=\"refresh\" content=\"0; url=/old\"> sends visitors to "
         "https://a.example/old at once; Google reads an instant meta refresh as a permanent "
         "redirect. That URL redirected to this page in this scan, so the HTTP redirect and the "
         "refresh form a loop. Read from the served HTML.",
         EvidenceSource::rawHTML},
        {"both versions, differing", differing, IssueCode::metaRefreshDelayed,
         "https://a.example/c",
         "<meta http-equiv=\"refresh\" content=\"5; url=/c\"> sends visitors to "
         "https://a.example/c after 5 seconds; Google reads a delayed meta refresh as a temporary "
         "redirect. The served HTML has content=\"0; url=/b\" instead; the rendered page's value "
         "is reported.",
         EvidenceSource::rawVsRendered},
        {"the served HTML only", servedOnly, IssueCode::metaRefreshRedirect, "https://a.example/b",
         "<meta http-equiv=\"refresh\" content=\"0; url=/b\"> sends visitors to "
         "https://a.example/b at once; Google reads an instant meta refresh as a permanent "
         "redirect. Only the served HTML has it; scripts remove it from the rendered page, which "
         "browsers may already have acted on.",
         EvidenceSource::rawVsRendered},
        {"both versions alike", both, IssueCode::metaRefreshRedirect, "https://a.example/b",
         "<meta http-equiv=\"refresh\" content=\"0; url=/b\"> sends visitors to "
         "https://a.example/b at once; Google reads an instant meta refresh as a permanent "
         "redirect. The served HTML and the rendered page both have it.",
         EvidenceSource::rawHTML},
        {"a reload of the page itself", reload, std::nullopt, "", "", std::nullopt},
        {"no usable target", noTarget, std::nullopt, "", "", std::nullopt},
        {"no refresh", testing::htmlPage("https://a.example/"), std::nullopt, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = analyzer.checkMetaRefresh(c.page);
        // At most one finding is expected per page, even if both versions have a refresh. A wrong
        // count ends the whole test, including the rows still to come, because ASSERT returns from
        // the test body.
        ASSERT_EQ(findings.size(), c.code ? 1u : 0u);
        if (!c.code)
            continue;
        EXPECT_EQ(findings[0].code, *c.code);
        EXPECT_EQ(findings[0].url, c.page.url);
        EXPECT_EQ(findings[0].subject, c.subject);
        EXPECT_EQ(findings[0].detail, c.detail);
        EXPECT_EQ(findings[0].source, c.source);
        EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    }
}

// The note is empty for a page that wasn't redirected. Otherwise it starts with a space and ends
// with a full stop, so it can be appended to a finished sentence without a test for redirects
// first. The number of redirects decides between "redirect" and "redirects".
TEST(PageAnalyzerRedirects, ReachNote) {
    EXPECT_EQ(redirectReachNote(testing::htmlPage("https://a.example/")), "");
    EXPECT_EQ(redirectReachNote(chainOf(1)),
              " Reached after 1 redirect: 301 https://a.example/0 \u2192 https://a.example/1.");
    EXPECT_EQ(redirectReachNote(chainOf(2)),
              " Reached after 2 redirects: 301 https://a.example/0 \u2192 301 https://a.example/1 "
              "\u2192 https://a.example/2.");
}

} // namespace
} // namespace vantorel
