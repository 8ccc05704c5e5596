/*
 * Checks the tools that start and list scans, and the JSON object that describes one scan. The
 * scan_website and list_scans tests go through a ToolFixture with its local server, store and
 * engine, while the ScanObject tests call the handler's builders on values filled in by hand.
 * Where a crawl must still be running, the route gate is closed before the scan starts and opened
 * again before the test waits for its end. The list tests need no crawl and use records stored as
 * running.
 */
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Text/Numbers.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Handler = VantorelToolHandler;

TEST(ScanWebsiteTool, StartsInTheBackgroundAndAnswersTheRunningScanAgain) {
    testing::ToolFixture fixture;
    // With the home page held back, the first scan is still running when the second call comes,
    // which is what makes the second answer already_running.
    fixture.routeGate().close();
    fixture.holdRoute("/", testing::page("Home"));
    // A bare local host gets http and its normal form.
    const std::string bare = "127.0.0.1:" + Text::integerText(fixture.server().port());

    // A null max_pages counts as left out, so the default of 500 is expected below instead of an
    // error about the type.
    const JSONValue first = fixture.answer("scan_website", {{"url", bare}, {"max_pages", nullptr}});
    const JSONValue expectedStart = fixture.server().url("/");
    EXPECT_EQ(*first["start_url"], expectedStart);
    EXPECT_EQ(*first["status"], JSONValue("running"));
    EXPECT_EQ(*first["already_running"], JSONValue(false));
    EXPECT_EQ(*first["hint"], JSONValue("The scan runs in the background. Poll get_scan_summary "
                                        "until status is no longer running, then call "
                                        "get_seo_issues."));
    // The engine's defaults filled what the call left open.
    EXPECT_EQ(*first["max_pages"], JSONValue(500));
    EXPECT_EQ(*first["scope"], JSONValue("host"));
    EXPECT_EQ(*first["render_javascript"], JSONValue(false));
    // These keys are present with null until there is something to tell.
    for (const char* absent : {"finished_at", "stop_reason", "error", "javascript_dependency"})
        EXPECT_EQ(*first[absent], JSONValue(nullptr)) << absent;
    // Unlike the keys above, these two are missing entirely, because they are written only once
    // the record has a summary.
    EXPECT_EQ(first["counts"], nullptr);
    EXPECT_EQ(first["pages_analyzed"], nullptr);

    // The address is now spelled in full and another scope is asked for, yet the same scan is
    // answered. Its scope stays host: the answer describes the scan that runs, not the arguments
    // of this call.
    const JSONValue again = fixture.answer(
        "scan_website", {{"url", fixture.server().url("/")}, {"scope", "subdomains"}});
    EXPECT_EQ(*again["scan_id"], *first["scan_id"]);
    EXPECT_EQ(*again["already_running"], JSONValue(true));
    EXPECT_EQ(*again["scope"], JSONValue("host"));
    EXPECT_EQ(*again["hint"], JSONValue("A scan of this website is already running; this is its "
                                        "id. Poll get_scan_summary."));
    // Opening comes first, as the scan cannot get past the held page while the gate is closed.
    fixture.routeGate().open();
    fixture.engine().waitForScan(*first["scan_id"]->stringValue());
}

TEST(ScanWebsiteTool, RefusesArgumentsBeforeTheEngineIsAsked) {
    testing::ToolFixture fixture;
    const std::string url = fixture.server().url("/");
    struct Row {
        JSONValue::Object arguments;
        const char* message;
    };
    // Scope is compared with its case, so Path is refused although path is allowed. The page
    // limits tried, 0 and 10001, are the nearest values outside each end of the range.
    const Row rows[] = {
        {{}, "url must not be empty."},
        {{{"url", "ftp://example.com/"}},
         "url is not a valid website address: ftp://example.com/ (unsupportedScheme(\"ftp\"))."},
        {{{"url", url}, {"scope", "Path"}}, "scope must be one of host, subdomains, path."},
        {{{"url", url}, {"max_pages", 0}}, "max_pages must be between 1 and 10000."},
        {{{"url", url}, {"max_pages", 10001}}, "max_pages must be between 1 and 10000."},
        {{{"url", url}, {"render_javascript", "yes"}}, "render_javascript must be true or false."},
        // The engine's own refusal: this engine has no renderer.
        {{{"url", url}, {"render_javascript", true}},
         "JavaScript rendering is not available in this build."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(fixture.errorText("scan_website", row.arguments), row.message);
    }
    // After all the refusals, the engine's own included, no scan may have been stored and no
    // request may have reached the server.
    EXPECT_TRUE(fixture.store().scans(std::nullopt, std::nullopt, 10).empty());
    EXPECT_EQ(fixture.server().requests().size(), 0u);
}

TEST(ListScansTool, ListsNewestFirstWithinTheLimitAndByHost) {
    testing::ToolFixture fixture;
    std::vector<std::string> exampleIDs;
    // Each new id goes to the front, so this list is newest first, the order the tool is expected
    // to answer in. Together with the scan of the other host there are 23 records, more than the
    // default limit of 20.
    for (int i = 0; i < 22; ++i)
        exampleIDs.insert(exampleIDs.begin(), fixture.runningScan("https://www.example.com/").id);
    const std::string other = fixture.runningScan("https://other.test/").id;

    // Keeps the order of the answer, which the comparisons rely on. It expects a successful
    // listing, as it reads the scans array without testing for it.
    const auto idsOf = [](const JSONValue& answer) {
        std::vector<std::string> ids;
        for (const auto& scan : *answer["scans"]->arrayValue())
            ids.push_back(*scan["scan_id"]->stringValue());
        return ids;
    };
    auto all = idsOf(fixture.answer("list_scans"));
    // Asserted, not just expected, because front() on the next line needs a list that is not
    // empty. The scan of the other host was started last and so leads.
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.front(), other);
    EXPECT_EQ(idsOf(fixture.answer("list_scans", {{"limit", 100}})).size(), 23u);
    EXPECT_EQ(fixture.errorText("list_scans", {{"limit", 101}}),
              "limit must be between 1 and 100.");
    EXPECT_EQ(fixture.errorText("list_scans", {{"website", 3}}), "website must be a string.");

    const std::vector<std::string> firstThree(exampleIDs.begin(), exampleIDs.begin() + 3);
    for (const char* website :
         {"WWW.Example.COM", "example.com", "https://example.com/docs", " www.example.com \n"}) {
        SCOPED_TRACE(website);
        EXPECT_EQ(idsOf(fixture.answer("list_scans", {{"website", website}, {"limit", 3}})),
                  firstThree);
    }
    // A text that is no address is compared as it stands.
    EXPECT_TRUE(idsOf(fixture.answer("list_scans", {{"website", "ftp://example.com/"}})).empty());
    // A website of blanks only is no filter at all: with a limit of 1 the newest scan of any host
    // comes back.
    EXPECT_EQ(idsOf(fixture.answer("list_scans", {{"website", "   "}, {"limit", 1}})),
              std::vector<std::string>{other});
}

TEST(ScanObject, WritesTheRecordAndItsSummaryCounts) {
    ScanRecord record;
    record.id = "scan-1";
    record.projectID = "project-1";
    record.startURL = "https://example.com/";
    record.scope = CrawlScope::path;
    record.maxPages = 50;
    record.renderJavaScript = true;
    record.status = ScanStatus::failed;
    record.error = "Saving the scan failed: disk full";
    record.startedAt = dateFromSecondsSince1970(1740821400.75);
    const JSONValue withoutSummary = Handler::scanJSON(record);
    // Comparing the whole object shows that a record without a summary has neither pages_analyzed
    // nor counts, while the optional fields that are not set are written as null. The start time
    // drops its fraction of 0.75 seconds.
    EXPECT_EQ(withoutSummary, JSONValue::object({
                                  {"scan_id", "scan-1"},
                                  {"project_id", "project-1"},
                                  {"start_url", "https://example.com/"},
                                  {"scope", "path"},
                                  {"max_pages", 50},
                                  {"render_javascript", true},
                                  {"status", "failed"},
                                  {"stop_reason", nullptr},
                                  {"error", "Saving the scan failed: disk full"},
                                  {"started_at", "2025-03-01T09:30:00Z"},
                                  {"finished_at", nullptr},
                                  {"javascript_dependency", nullptr},
                              }));

    record.status = ScanStatus::completed;
    record.stopReason = "page_limit_reached";
    // The fraction is cut off, not rounded: 59.999 seconds stay 59 and do not carry into 09:31:00.
    record.finishedAt = dateFromSecondsSince1970(1740821459.999);
    // The first five numbers all differ, so a swapped field would show below. The severities add
    // up to 1 + 2 + 3 + 4 = 10, the same as the count by code, which is the total expected.
    record.summary = ScanSummary{7, 1, 2, 3, 4, {{"title_missing", 10}}};
    const JSONValue withSummary = Handler::scanJSON(record);
    EXPECT_EQ(*withSummary["finished_at"], JSONValue("2025-03-01T09:30:59Z"));
    EXPECT_EQ(*withSummary["stop_reason"], JSONValue("page_limit_reached"));
    EXPECT_EQ(*withSummary["pages_analyzed"], JSONValue(7));
    EXPECT_EQ(*withSummary["counts"],
              JSONValue::object(
                  {{"critical", 1}, {"high", 2}, {"warning", 3}, {"info", 4}, {"total", 10}}));
}

TEST(ScanObject, DatesAreUTCSecondsWithFourDigitYears) {
    EXPECT_EQ(Handler::isoDate(dateFromSecondsSince1970(0)), "1970-01-01T00:00:00Z");
    // Half a second before the epoch belongs to the second that began before it. Cutting toward
    // zero would give 1970-01-01T00:00:00Z instead.
    EXPECT_EQ(Handler::isoDate(dateFromSecondsSince1970(-0.5)), "1969-12-31T23:59:59Z");
    // 2000 is a leap year although it ends a century, as it is divisible by 400.
    EXPECT_EQ(Handler::isoDate(dateFromSecondsSince1970(951782400)), "2000-02-29T00:00:00Z");
    // A year below 1000 is padded with zeros to four digits.
    EXPECT_EQ(Handler::isoDate(dateFromSecondsSince1970(-61000000000.0)), "0036-12-26T11:33:20Z");
}

TEST(ScanObject, JavaScriptDependencySharesAreRoundedToThreeDecimals) {
    struct Row {
        std::int64_t compared;
        std::int64_t affected;
        double threshold;
        double share;
        bool relies;
    };
    // The verdict uses the share before rounding: 1 of 4000 is 0.00025, written as 0.0, yet it is
    // above a threshold of 0.0. A last digit of five rounds up, so 1 of 16, 0.0625, becomes 0.063.
    // With no compared pages the share is 0.0 rather than a division by zero, and 0 of 10 is no
    // reliance even at a threshold of 0.0.
    const Row rows[] = {
        {0, 0, 0.25, 0.0, false},  {8, 3, 0.3, 0.375, true},  {3, 1, 0.25, 0.333, true},
        {3, 2, 0.7, 0.667, false}, {16, 1, 0.0, 0.063, true}, {4000, 1, 0.0, 0.0, true},
        {10, 0, 0.0, 0.0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Text::integerText(row.affected) + " of " + Text::integerText(row.compared));
        JavaScriptDependency dependency;
        dependency.comparedPages = row.compared;
        dependency.affectedPages = row.affected;
        dependency.threshold = row.threshold;
        dependency.templates = {{"/docs/*", row.compared, row.affected}};
        dependency.examples = {"https://example.com/docs/a"};
        EXPECT_EQ(Handler::javaScriptDependencyJSON(dependency),
                  JSONValue::object({
                      {"relies_on_javascript", row.relies},
                      {"compared_pages", row.compared},
                      {"affected_pages", row.affected},
                      {"share", row.share},
                      {"threshold", row.threshold},
                      {"templates", JSONValue::array({JSONValue::object({
                                        {"pattern", "/docs/*"},
                                        {"compared_pages", row.compared},
                                        {"affected_pages", row.affected},
                                    })})},
                      {"examples", JSONValue::array({"https://example.com/docs/a"})},
                  }));
    }
}

} // namespace
} // namespace vantorel
