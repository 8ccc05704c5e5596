/*
 * Calls verify_urls through the tool handler and checks where each finding lands: resolved,
 * remaining, introduced or not_checked. Most tests first put a scan in the store, by a real crawl
 * or by saving results directly, and then have the tool read the same URL under other conditions:
 * a fixed page, a dead port or a missing browser. The baseline has to be stored before the call,
 * because the tool is given its id. The remaining tests cover a call without a scan and arguments
 * that are refused.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Sorted, so that comparisons do not depend on the order of the findings. Duplicates stay, which
// lets a test use the size as the number of findings. The value must be an array whose entries all
// have a text code, as nothing is checked before dereferencing.
std::vector<std::string> codesIn(const JSONValue& list) {
    std::vector<std::string> codes;
    for (const auto& finding : *list.arrayValue())
        codes.push_back(*finding["code"]->stringValue());
    std::sort(codes.begin(), codes.end());
    return codes;
}

// A site whose home page is noindex and untitled until it is fixed.
struct FixableSite {
    testing::ToolFixture fixture;
    // Atomic, since the route handler reads it while serving and the test sets it from outside. It
    // also makes the struct non-copyable, so the `this` captured by the route cannot end up
    // pointing at a copied-from site.
    std::atomic<bool> fixed = false;

    FixableSite() {
        fixture.server().route("/", [this](const testing::ServedRequest&) {
            // The flag is read on each request. Before the fix the page has a robots noindex and
            // no title; afterwards it has a title and no noindex. The rest of the page is the
            // same, so findings about that part can remain.
            return testing::Reply::html(std::string("<!DOCTYPE html><html lang=en><head>") +
                                        (fixed ? "<title>The fixed home page</title>"
                                               : "<meta name=robots content=noindex>") +
                                        "</head><body><h1>Home</h1></body></html>");
        });
    }

    std::string home() { return fixture.server().url("/"); }
};

TEST(VerifyURLsTool, ComparesTheFreshPageWithTheStoredScan) {
    FixableSite site;
    auto& fixture = site.fixture;
    const ScanRecord scan =
        fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, std::int64_t{5}, false});
    // Only after the scan has ended, so that the stored page is the untitled noindex one and the
    // tool's own fetch gets the fixed one.
    site.fixed = true;

    const JSONValue answer = fixture.answer(
        "verify_urls", {{"urls", JSONValue::array({site.home()})}, {"scan_id", scan.id}});
    // The full key list is compared, so a key added to the answer or dropped from it fails here.
    EXPECT_EQ(testing::keysOf(answer),
              (std::vector<std::string>{"introduced_elsewhere", "note", "resolved_elsewhere",
                                        "resource_rechecks", "results", "scan_id", "totals"}));
    EXPECT_EQ(*answer["note"],
              JSONValue("Compared with the stored scan, which is not modified. Run "
                        "scan_website again to save a new baseline."));
    EXPECT_EQ(*answer["resource_rechecks"], JSONValue(JSONValue::Array{}));
    const JSONValue& result = answer["results"]->arrayValue()->front();
    EXPECT_EQ(*result["status"], JSONValue("fetched"));
    EXPECT_EQ(testing::keysOf(result), (std::vector<std::string>{"introduced", "page", "remaining",
                                                                 "resolved", "status", "url"}));
    // No not_checked among the totals, as everything could be compared; it does appear when a
    // fetch fails, as in AHostThatGivesNoAnswerReportsTheFailure.
    EXPECT_EQ(testing::keysOf(*answer["totals"]),
              (std::vector<std::string>{"introduced", "remaining", "resolved"}));
    const auto resolved = codesIn(*result["resolved"]);
    EXPECT_NE(std::find(resolved.begin(), resolved.end(), "title_missing"), resolved.end());
    // Resolved findings describe the page as stored (noindex); the others as fetched now.
    // Site-wide codes have no page either way.
    const auto pageOf = [](const JSONValue& finding, bool indexable) {
        // A code that does not parse is treated as a page finding, so it is expected to carry the
        // page's indexability rather than null.
        const auto code = issueCodeFromRawValue(*finding["code"]->stringValue());
        return code && isSiteWide(*code) ? JSONValue(nullptr) : JSONValue(indexable);
    };
    for (const auto& finding : *result["resolved"]->arrayValue())
        EXPECT_EQ(*finding["page_indexable"], pageOf(finding, false)) << finding.jsonText();
    for (const auto& finding : *result["remaining"]->arrayValue())
        EXPECT_EQ(*finding["page_indexable"], pageOf(finding, true)) << finding.jsonText();
    // The loop above passes on an empty list; this makes sure it had something to check.
    EXPECT_FALSE(result["remaining"]->arrayValue()->empty());
    const JSONValue& totals = *answer["totals"];
    EXPECT_EQ(*totals["resolved"], JSONValue(static_cast<std::int64_t>(resolved.size())));
    EXPECT_EQ(*totals["remaining"],
              JSONValue(static_cast<std::int64_t>(result["remaining"]->arrayValue()->size())));
    // The stored scan is not changed.
    EXPECT_EQ(fixture.store().scan(scan.id), scan);
}

TEST(VerifyURLsTool, WithoutAScanItReportsTheFindingsNow) {
    FixableSite site;
    // The same URL is given twice. Only the first result is examined, and the number of results is
    // left open.
    const JSONValue answer = site.fixture.answer(
        "verify_urls", {{"urls", JSONValue::array({site.home(), site.home()})}});
    EXPECT_EQ(testing::keysOf(answer), std::vector<std::string>{"results"});
    const auto& results = *answer["results"]->arrayValue();
    ASSERT_FALSE(results.empty());
    // Without a baseline there is nothing to compare, so a single findings list stands in place of
    // resolved, remaining and introduced.
    EXPECT_EQ(testing::keysOf(results.front()),
              (std::vector<std::string>{"findings", "page", "status", "url"}));
    EXPECT_NE(codesIn(*results.front()["findings"]), std::vector<std::string>{});
}

// Nothing listens where the stored scan was made: each result says the
// connection was refused, and no stored finding reads as resolved or as
// found again; they were not checked, the failed fetch is new, and the
// totals say so.
TEST(VerifyURLsTool, AHostThatGivesNoAnswerReportsTheFailure) {
    testing::ToolFixture fixture;
    const std::string down = "http://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/";
    // Stored directly, as no crawl could read this address. The address is also passed as the
    // start URL, so that the scan belongs to that site and not to the default example.com.
    const ScanRecord scan = fixture.storedScan(
        {testing::htmlPage(down)}, {testing::finding(IssueCode::titleMissing, down)}, {}, down);
    for (const bool withScan : {false, true}) {
        SCOPED_TRACE(withScan ? "with the stored scan" : "without a scan");
        // Built anew in each round, because the call below moves it away.
        JSONValue::Object arguments{{"urls", JSONValue::array({down})}};
        if (withScan)
            arguments.emplace("scan_id", scan.id);
        const JSONValue answer = fixture.answer("verify_urls", std::move(arguments));
        const JSONValue& result = answer["results"]->arrayValue()->front();
        // "fetched" does not mean that the page answered: the failure shows in a status code of 0
        // and in fetch_error.
        ASSERT_EQ(*result["status"], JSONValue("fetched"));
        ASSERT_NE(result["page"], nullptr);
        EXPECT_EQ(*(*result["page"])["status_code"], JSONValue(0));
        EXPECT_EQ(*(*result["page"])["fetch_error"], JSONValue("Connection refused."));
        if (!withScan) {
            EXPECT_EQ(codesIn(*result["findings"]), std::vector<std::string>{"fetch_failed"});
            EXPECT_EQ(result["not_checked"], nullptr);
            continue;
        }
        EXPECT_EQ(codesIn(*result["resolved"]), std::vector<std::string>{});
        EXPECT_EQ(codesIn(*result["remaining"]), std::vector<std::string>{});
        EXPECT_EQ(codesIn(*result["introduced"]), std::vector<std::string>{"fetch_failed"});
        ASSERT_NE(result["not_checked"], nullptr);
        EXPECT_EQ(codesIn(*result["not_checked"]), std::vector<std::string>{"title_missing"});
        // The one stored finding, title_missing, counts as not checked, and the one new finding,
        // fetch_failed, as introduced: 0 resolved, 0 remaining, 1 introduced, 1 not checked.
        EXPECT_EQ(*answer["totals"],
                  JSONValue::object(
                      {{"resolved", 0}, {"remaining", 0}, {"introduced", 1}, {"not_checked", 1}}));
    }
}

// The stored scan rendered its pages and no browser can start here: the
// result carries the renderer's words, nothing read as served is compared
// with what that scan rendered, and the failed rendering is new.
TEST(VerifyURLsTool, APageNoBrowserCouldRenderIsNotCompared) {
    testing::ToolFixture fixture;
    // The browser path does not exist, so rendering fails even on a machine that has Chromium
    // installed.
    fixture.makeEngine(
        testing::EngineFixture::quickDefaults(),
        std::make_shared<ChromiumRenderer>(ChromiumRenderer::Options{},
                                           std::filesystem::path("/nonexistent/chromium")));
    fixture.server().route("/", testing::Reply::html("<title>Home</title><h1>Home</h1>"));
    const std::string home = fixture.server().url("/");
    ScanStore& store = fixture.store();
    // Created by hand because storedScan() goes through runningScan(), which passes false as the
    // last argument, and this scan has to count as rendered.
    const ScanRecord scan =
        store.createScan(store.project(home).id, home, CrawlScope::host, 10, true);
    // The stored finding says the h1 is missing, while the page served now has one. Comparing the
    // two directly would report h1_missing as resolved, which is the mistake this test guards
    // against.
    store.saveResults(scan.id, ScanStatus::completed, "completed",
                      {testing::rendered(testing::htmlPage(home))}, {},
                      {testing::finding(IssueCode::h1Missing, home)}, std::nullopt);

    const JSONValue answer =
        fixture.answer("verify_urls", {{"urls", JSONValue::array({home})}, {"scan_id", scan.id}});
    const JSONValue& result = answer["results"]->arrayValue()->front();
    ASSERT_EQ(*result["status"], JSONValue("fetched"));
    ASSERT_NE(result["page"], nullptr);
    // The fetch itself succeeded; only the rendering failed, so the page has both a status of 200
    // and a render error.
    EXPECT_EQ(*(*result["page"])["status_code"], JSONValue(200));
    EXPECT_EQ(*(*result["page"])["javascript_rendered"], JSONValue(false));
    EXPECT_EQ(*(*result["page"])["render_error"],
              JSONValue("JavaScript rendering is unavailable: Chromium was not found."));
    EXPECT_EQ(codesIn(*result["resolved"]), std::vector<std::string>{});
    EXPECT_EQ(codesIn(*result["remaining"]), std::vector<std::string>{});
    EXPECT_EQ(codesIn(*result["introduced"]), std::vector<std::string>{"js_render_failed"});
    ASSERT_NE(result["not_checked"], nullptr);
    // The stored finding, and what the served HTML gave in place of the rendered page.
    EXPECT_THAT(codesIn(*result["not_checked"]), ::testing::Contains("h1_missing"));
    EXPECT_EQ(*(*answer["totals"])["introduced"], JSONValue(1));
    EXPECT_EQ(*(*answer["totals"])["resolved"], JSONValue(0));
    // The failed rendering is reported once, under the URL itself, and not a second time for the
    // rest of the site.
    EXPECT_EQ(codesIn(*answer["introduced_elsewhere"]), std::vector<std::string>{});
}

TEST(VerifyURLsTool, RefusesBadListsBeforeFetching) {
    testing::ToolFixture fixture;
    // Parentheses matter: braces would make a list of two values, 51 and the URL. These are 51
    // copies of one URL, one over the limit, so the limit counts entries and not distinct URLs.
    JSONValue::Array fiftyOne(51, JSONValue(fixture.server().url("/")));
    struct Row {
        JSONValue::Object arguments;
        std::string message;
    };
    // Each row breaks one rule. The rows for the scan id and for render_javascript use a valid
    // URL, so the message can only come from the other argument.
    const Row rows[] = {
        {{}, "urls must be a non-empty array of URLs."},
        {{{"urls", fiftyOne}}, "urls accepts at most 50 URLs."},
        {{{"urls", JSONValue::array({"file:///etc/passwd"})}},
         "Not a valid URL in urls: file:///etc/passwd (unsupportedScheme(\"file\"))."},
        {{{"urls", JSONValue::array({fixture.server().url("/")})}, {"scan_id", "nope"}},
         "No scan with id nope. Call list_scans to find scan ids."},
        {{{"urls", JSONValue::array({fixture.server().url("/")})}, {"render_javascript", 1}},
         "render_javascript must be true or false."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(fixture.errorText("verify_urls", row.arguments), row.message);
    }
    // Checked once after all rows. The valid URLs point at this server, so a fetch made before the
    // arguments were refused would be counted here.
    EXPECT_EQ(fixture.server().requests().size(), 0u);
}

} // namespace
} // namespace vantorel
