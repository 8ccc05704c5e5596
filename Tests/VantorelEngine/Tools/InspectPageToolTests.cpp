/*
 * Exercises inspect_page in its two modes: answering from a stored scan when a scan id is given,
 * and fetching the page now when it is not. The stored tests share a small scan with one linked
 * page, one URL blocked by robots.txt and findings on each, and vary the URL and the paging. The
 * live tests use the fixture's local server and count its requests to show when nothing was
 * fetched. In the assertions a member that is absent (a null pointer) differs from one that is
 * present with a JSON null.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <VantorelEngine/Tools/LinkGraphCache.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::finding;

const std::string home = "https://example.com/";
const std::string target = "https://example.com/target";
const std::string blocked = "https://example.com/private/page";

// The home page links 250 times to the target; robots.txt blocks /private/.
struct InspectedScan {
    // The fixture owns the database the scan is stored in, and the constructor needs it before the
    // scan can be assigned.
    testing::ToolFixture fixture;
    ScanRecord scan;

    InspectedScan() {
        PageSnapshot start = testing::htmlPage(home);
        // More than two default pages of 100, so paging has a full page, a partial last page and
        // an end to test.
        for (int i = 0; i < 250; ++i)
            start.links.push_back(testing::link(target));
        CrawlFacts facts = testing::crawlFacts(home, "User-agent: *\nDisallow: /private/\n");
        // The blocked URL is recorded in the facts and has no page snapshot, which is what leads
        // to the reduced answer.
        facts.blockedByRobots = {blocked};
        // Three findings belong to the target, one of them site-wide; those on the home page and
        // on the blocked URL must stay out of the target's answer.
        scan = fixture.storedScan(
            {start, testing::htmlPage(target)},
            {finding(IssueCode::titleMissing, target), finding(IssueCode::h1Missing, target),
             finding(IssueCode::siteNetworkErrors, target), finding(IssueCode::titleMissing, home),
             finding(IssueCode::robotsBlockedURLLinked, blocked)},
            facts);
    }

    JSONValue inspect(JSONValue::Object arguments) {
        // Adding the scan id selects the stored answer; without one the tool would fetch the URL.
        arguments.emplace("scan_id", scan.id);
        return fixture.answer("inspect_page", std::move(arguments));
    }
};

TEST(InspectPageTool, AStoredPageWithItsFindingsAndPlaceInTheSite) {
    InspectedScan stored;
    const JSONValue answer = stored.inspect({{"url", target}});
    EXPECT_EQ(testing::keysOf(answer),
              (std::vector<std::string>{"agent_access", "findings", "internal_links",
                                        "listed_in_sitemaps", "page", "page_indexing", "robots_txt",
                                        "scan_id", "source", "url"}));
    EXPECT_EQ(*answer["source"], JSONValue("scan"));
    EXPECT_EQ(*(*answer["page"])["url"], JSONValue(target));
    EXPECT_EQ(*(*answer["page_indexing"])["status"], JSONValue("no_exclusion_detected"));
    EXPECT_EQ(*(*(*answer["robots_txt"])["googlebot"])["allowed"], JSONValue(true));
    EXPECT_TRUE(answer["agent_access"]->objectValue());
    EXPECT_EQ(*answer["listed_in_sitemaps"], JSONValue(JSONValue::Array{}));
    const auto& findings = *answer["findings"]->arrayValue();
    // title_missing, h1_missing and site_network_errors; the title_missing of the home page is not
    // among them.
    ASSERT_EQ(findings.size(), 3u);
    for (const auto& finding : findings) {
        SCOPED_TRACE(finding.jsonText());
        // A site-wide finding says nothing about one page's indexability, so its value is null
        // even though it is stored under the target's URL.
        const bool siteWide = *finding["code"] == JSONValue("site_network_errors");
        EXPECT_EQ(*finding["page_indexable"], siteWide ? JSONValue(nullptr) : JSONValue(true));
    }
    EXPECT_EQ(*(*(*answer["internal_links"])["inbound_links"])["total"], JSONValue(250));
    // A saved scan's rows give the page's links, without the whole graph.
    EXPECT_FALSE(LinkGraphCache::shared().graph(stored.scan.id));
}

TEST(InspectPageTool, InboundLinksArePagedWithinTheirTotal) {
    InspectedScan stored;
    struct Row {
        JSONValue::Object paging;
        std::int64_t offset;
        std::size_t items;
        JSONValue nextOffset;
    };
    // Offsets and limits worked through on 250 links: without arguments the limit is 100 and the
    // next page starts at 100; from 200 there are 50 left and no next page; an offset of 300 is
    // pulled back to the total, 250, and gives an empty page instead of an error; a limit of 500
    // returns the 250 in one go.
    const Row rows[] = {
        {{}, 0, 100, 100},
        {{{"links_offset", 100}, {"links_limit", 100}}, 100, 100, 200},
        {{{"links_offset", 200}, {"links_limit", 100}}, 200, 50, nullptr},
        {{{"links_offset", 300}}, 250, 0, nullptr},
        {{{"links_offset", 0}, {"links_limit", 500}}, 0, 250, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(JSONValue(row.paging).jsonText());
        JSONValue::Object arguments = row.paging;
        arguments.emplace("url", target);
        const JSONValue inbound = *(*stored.inspect(arguments)["internal_links"])["inbound_links"];
        EXPECT_EQ(*inbound["total"], JSONValue(250));
        EXPECT_EQ(*inbound["offset"], JSONValue(row.offset));
        EXPECT_EQ(inbound["items"]->arrayValue()->size(), row.items);
        EXPECT_EQ(*inbound["next_offset"], row.nextOffset);
    }
    // A single item is enough to fix the full shape of a link entry: unknown values appear as null
    // and are not left out.
    const JSONValue first = stored.inspect({{"url", target}, {"links_limit", 1}});
    EXPECT_EQ((*(*first["internal_links"])["inbound_links"])["items"]->arrayValue()->front(),
              JSONValue::object({{"source_page", home},
                                 {"href", target},
                                 {"via_redirect", nullptr},
                                 {"anchor_text", nullptr},
                                 {"rel", nullptr},
                                 {"nofollow", false},
                                 {"nofollow_reason", nullptr},
                                 {"link_source", nullptr}}));
}

TEST(InspectPageTool, ABlockedURLGetsAReducedAnswer) {
    InspectedScan stored;
    const JSONValue answer = stored.inspect({{"url", blocked}});
    // Compared with the full answer, page, internal_links and listed_in_sitemaps are gone, while
    // status and note are added.
    EXPECT_EQ(testing::keysOf(answer),
              (std::vector<std::string>{"agent_access", "findings", "note", "page_indexing",
                                        "robots_txt", "scan_id", "source", "status", "url"}));
    EXPECT_EQ(*answer["status"], JSONValue("blocked_by_robots_txt"));
    // The stored robots.txt applies to Googlebot as well, so this status can be given outright;
    // the live test below has no such facts and gets not_evaluated.
    EXPECT_EQ(*(*answer["page_indexing"])["status"], JSONValue("blocked_by_robots_txt"));
    EXPECT_EQ(*(*(*answer["robots_txt"])["googlebot"])["allowed"], JSONValue(false));
    EXPECT_EQ(*answer["note"],
              JSONValue("Not fetched: robots.txt disallows it for Vantorel. robots.txt blocks "
                        "crawling, not indexing, and this page's content and robots meta tags were "
                        "not inspected."));
    ASSERT_EQ(answer["findings"]->arrayValue()->size(), 1u);
    // No page was fetched for this URL, so its indexability is unknown: null, not false.
    EXPECT_EQ(*answer["findings"]->arrayValue()->front()["page_indexable"], JSONValue(nullptr));
}

TEST(InspectPageTool, RefusesBeforeLookingAnythingUp) {
    InspectedScan stored;
    auto& fixture = stored.fixture;
    const ScanRecord running = fixture.runningScan("https://running.test/");
    // Read beside the scan's row, facts that do not read do not come before its refusal.
    SQLiteConnection(fixture.databasePath())
        .execute("UPDATE scans SET facts = '{' WHERE id = '" + running.id + "'");
    struct Row {
        JSONValue::Object arguments;
        std::string message;
    };
    // Rows run from argument checks to scan lookups. The running scan is asked about a URL on
    // another website and is still refused for running, so that check comes before the search for
    // the page. The last row has valid arguments and a finished scan, and fails because the scan
    // does not contain the URL.
    const Row rows[] = {
        {{}, "url must not be empty."},
        {{{"url", "mailto:someone@example.com"}},
         "url is not a valid website address: mailto:someone@example.com "
         "(unsupportedScheme(\"mailto\"))."},
        {{{"url", home}, {"render_javascript", "no"}}, "render_javascript must be true or false."},
        // Checked even without a scan, where they have no effect.
        {{{"url", home}, {"links_offset", 1000001}}, "links_offset must be between 0 and 1000000."},
        {{{"url", home}, {"links_limit", 0}}, "links_limit must be between 1 and 500."},
        {{{"url", home}, {"scan_id", 3}}, "scan_id must be a string."},
        {{{"url", home}, {"scan_id", "nope"}},
         "No scan with id nope. Call list_scans to find scan ids."},
        {{{"url", "https://elsewhere.test/"}, {"scan_id", running.id}},
         "Scan " + running.id + " is still running; its results are not available yet."},
        {{{"url", home + "never"}, {"scan_id", stored.scan.id}},
         home + "never is not part of scan " + stored.scan.id + ". Omit scan_id to fetch it now."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(fixture.errorText("inspect_page", row.arguments), row.message);
    }
    // None of the refusals may have cost a fetch from the test server.
    EXPECT_EQ(fixture.server().requests().size(), 0u);
}

// The facts are read beside the page's rows; facts that do not read still
// fail every answer about the scan, whatever the rows give, in a process
// that has kept nothing of them.
TEST(InspectPageTool, CrawlFactsThatDoNotReadFailEveryAnswer) {
    InspectedScan stored;
    SQLiteConnection(stored.fixture.databasePath()).execute("UPDATE scans SET facts = '{'");
    // A handler that starts afresh has to read the damaged facts from the database; the one used
    // until now could still hold a good copy.
    VantorelToolHandler restarted = stored.fixture.restartedHandler();
    // A stored page, a blocked URL and one the scan does not know. The last would otherwise get
    // the "not part of scan" refusal, so the internal error shows that unreadable facts take
    // precedence.
    for (const auto& url : {target, blocked, home + "never"}) {
        SCOPED_TRACE(url);
        const MCPToolResult result =
            restarted.callTool("inspect_page", {{"url", url}, {"scan_id", stored.scan.id}}, {});
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(*result.structured["error"],
                  JSONValue("Vantorel could not complete inspect_page because of an internal "
                            "error. Try again; if it keeps failing, check the app."));
    }
}

TEST(InspectPageTool, AScanWithoutRobotsTxtHasNoVerdicts) {
    testing::ToolFixture fixture;
    const ScanRecord scan = fixture.storedScan({testing::htmlPage(home)}, {});
    const JSONValue answer = fixture.answer("inspect_page", {{"url", home}, {"scan_id", scan.id}});
    // Both members are present and null. An object with verdicts would claim a robots.txt that the
    // scan did not have.
    EXPECT_EQ(*answer["robots_txt"], JSONValue(nullptr));
    EXPECT_EQ(*answer["agent_access"], JSONValue(nullptr));
}

TEST(InspectPageTool, LiveInspectionRunsThePageRulesNow) {
    testing::ToolFixture fixture;
    fixture.server().route(
        "/robots.txt", testing::Reply::text("User-agent: *\nDisallow: /private\n", "text/plain"));
    fixture.server().route(
        "/", testing::Reply::html("<!DOCTYPE html><html><head></head><body></body></html>"));

    const JSONValue live = fixture.answer("inspect_page", {{"url", fixture.server().url("/")}});
    EXPECT_EQ(*live["source"], JSONValue("live"));
    EXPECT_EQ(*live["status"], JSONValue("fetched"));
    EXPECT_EQ(*(*live["page"])["status_code"], JSONValue(200));
    EXPECT_EQ(*live["note"],
              JSONValue("Live inspection runs page-level rules only; site-wide rules "
                        "(duplicates, broken links) need a scan."));
    // The bare page may raise further page-level findings, so the loop looks for title_missing
    // among them and checks indexability on each.
    bool titleMissing = false;
    for (const auto& finding : *live["findings"]->arrayValue()) {
        titleMissing = titleMissing || *finding["code"] == JSONValue("title_missing");
        EXPECT_EQ(*finding["page_indexable"], JSONValue(true));
    }
    EXPECT_TRUE(titleMissing);
    // No site data was evaluated.
    EXPECT_FALSE((*live["page_indexing"])["not_evaluated"]->arrayValue()->empty());

    const JSONValue refused =
        fixture.answer("inspect_page", {{"url", fixture.server().url("/private/x")}});
    EXPECT_EQ(*refused["status"], JSONValue("blocked_by_robots_txt"));
    // The member is missing altogether, unlike the null values elsewhere, because no page was
    // fetched.
    EXPECT_EQ(refused["page"], nullptr);
    // Without the scan's facts Googlebot's verdict is unknown: robots.txt
    // kept Vantorel out, which need not hold for Googlebot.
    EXPECT_EQ(*(*refused["page_indexing"])["status"], JSONValue("not_evaluated"));
    EXPECT_EQ(*(*refused["page_indexing"])["not_evaluated"], JSONValue::array({"robots_txt"}));
    // robots.txt itself may be requested, but the disallowed page must not be.
    EXPECT_EQ(fixture.server().requestCount("/private/x"), 0u);
}

// The development server is not running: the answer says the connection was
// refused, in the words of the crawl's findings, and blames no robots.txt.
TEST(InspectPageTool, ALiveInspectionOfAHostThatGivesNoAnswerReportsTheFailure) {
    testing::ToolFixture fixture;
    // A port with no listener on the local machine makes the connection fail at once with a
    // refusal, with no need to wait for a timeout.
    const std::string down = "http://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/";
    const JSONValue live = fixture.answer("inspect_page", {{"url", down}});
    // "fetched" means the attempt was made, not that it succeeded: the page is present with status
    // code 0, and the failure is told by fetch_error and transport_failure.
    ASSERT_EQ(*live["status"], JSONValue("fetched"));
    ASSERT_NE(live["page"], nullptr);
    const JSONValue& page = *live["page"];
    EXPECT_EQ(*page["status_code"], JSONValue(0));
    EXPECT_EQ(*page["fetch_error"], JSONValue("Connection refused."));
    EXPECT_EQ(*(*page["http_status"])["transport_failure"], JSONValue("connection_refused"));
    const auto& findings = *live["findings"]->arrayValue();
    // fetch_failed stands alone: with no document received, rules about content such as a missing
    // title must not add findings.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(*findings[0]["code"], JSONValue("fetch_failed"));
    EXPECT_EQ(*findings[0]["detail"], JSONValue("Connection refused."));
}

} // namespace
} // namespace vantorel
