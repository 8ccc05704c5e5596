// The tools' answers on a scan the engine has just saved, with the views
// the store kept from the results in memory, against the answers of an
// application started afresh on the same file, which works them out from
// the rows.

#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Tools/LinkGraphCache.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::page;
using testing::Reply;
using testing::ToolFixture;

std::vector<std::string> answersOf(VantorelToolHandler& handler, const std::string& scanID,
                                   const std::vector<std::string>& urls) {
    std::vector<std::string> answers;
    const auto call = [&](const std::string& tool, const JSONValue::Object& arguments) {
        answers.push_back(tool + " " + handler.callTool(tool, arguments, {}).structured.jsonText());
    };
    call("get_scan_summary", {{"scan_id", scanID}});
    for (const JSONValue::Object& filter : {JSONValue::Object{},
                                            {{"severity", "warning"}},
                                            {{"page_indexable", false}},
                                            {{"page_indexing_status", "not_found"}},
                                            {{"url_contains", "/a"}}}) {
        JSONValue::Object arguments = filter;
        arguments.emplace("scan_id", scanID);
        call("get_seo_issues", arguments);
    }
    for (const auto& url : urls)
        call("inspect_page", {{"scan_id", scanID}, {"url", url}});
    return answers;
}

TEST(StoredScanAnswers, RightAfterTheScanTheyAreTheAnswersOfARestartedApplication) {
    ToolFixture fixture;
    auto& server = fixture.server();
    server.route("/robots.txt", Reply::text("User-agent: *\nDisallow: /private/\n", "text/plain"));
    server.route("/", page("Home", {"/a", "/old", "/missing", "/private/x", "/noindex"}));
    server.route("/a", page("A", {"/", "/b"}));
    server.route("/b", page("B", {"/a"}));
    server.route("/old", Reply::redirect(301, "/b"));
    server.route("/noindex", Reply::html("<!DOCTYPE html><html lang=en><head><title>Hidden</title>"
                                         "<meta name=robots content=noindex></head><body>"
                                         "<a href=\"/\">Home</a></body></html>"));
    const ScanRecord record = fixture.scanToEnd(ScanRequest{fixture.url("/"), {}, {}, {}});
    ASSERT_EQ(record.status, ScanStatus::completed);
    std::vector<std::string> urls;
    for (const char* path : {"/", "/a", "/b", "/old", "/missing", "/noindex", "/private/x"})
        urls.push_back(fixture.url(path).absoluteString());

    auto handler = fixture.handler();
    const auto rightAfter = answersOf(handler, record.id, urls);

    // Other scans' graphs push this one's out of the process's cache.
    const InternalLinkGraph empty(std::vector<PageSnapshot>{}, fixture.url("/"), CrawlScope::host,
                                  {}, false);
    for (std::size_t i = 0; i < LinkGraphCache::capacity; ++i)
        LinkGraphCache::shared().insert(empty, "other-" + Text::integerText(std::int64_t(i)));
    VantorelToolHandler restarted = fixture.restartedHandler();
    const auto afterRestart = answersOf(restarted, record.id, urls);
    ASSERT_EQ(rightAfter.size(), afterRestart.size());
    for (std::size_t i = 0; i < rightAfter.size(); ++i)
        EXPECT_EQ(rightAfter[i], afterRestart[i]);

    // Without the rows' inbound lists, as a scan saved before them, the
    // answers come from the graph and are the same.
    SQLiteConnection(fixture.databasePath()).execute("UPDATE pages SET inbound = NULL");
    VantorelToolHandler fromGraph = fixture.restartedHandler();
    const auto graphAnswers = answersOf(fromGraph, record.id, urls);
    ASSERT_EQ(rightAfter.size(), graphAnswers.size());
    for (std::size_t i = 0; i < rightAfter.size(); ++i)
        EXPECT_EQ(rightAfter[i], graphAnswers[i]);
    // The scan found every kind of page it was meant to.
    EXPECT_NE(rightAfter.front().find("\"blocked_by_robots_txt\":1"), std::string::npos);
}

} // namespace
} // namespace vantorel
