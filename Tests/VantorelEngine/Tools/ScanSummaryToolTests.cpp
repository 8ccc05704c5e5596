/*
 * Checks the JSON that get_scan_summary answers, at two levels. The first tests call the handler's
 * builders directly, on facts and summaries filled in by hand, for the robots.txt object, the
 * ranked issue list and the hint. The later ones ask a ToolFixture for the tool itself, so
 * arguments, stored scan and answer pass through the handler together. A scan held back by the
 * route gate gives the running form of the answer, and records put in the store give the completed
 * and failed forms.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Handler = VantorelToolHandler;

TEST(RobotsFileObject, DescribesTheFetchAndWhatAParsedFileHolds) {
    // A file that could not be fetched has no parsed content, so this fact sets only what the
    // fetch itself left behind: the error, the redirect hops and the address they ended at.
    RobotsTxtFact unreachable =
        testing::robotsFact("https://example.com", RobotsTxtFact::Outcome::unreachable);
    unreachable.fetchError = "The connection was refused.";
    unreachable.redirects = std::vector<RedirectHop>{{"https://example.com/robots.txt", 301}};
    unreachable.finalURL = "https://www.example.com/robots.txt";
    // The whole object is compared, so keys that describe a parsed file, such as groups or
    // sitemaps, must be absent here. The hops are written as their number: one hop gives 1.
    EXPECT_EQ(Handler::robotsFileJSON(unreachable),
              JSONValue::object({
                  {"url", "https://example.com/robots.txt"},
                  {"outcome", "unreachable"},
                  {"status_code", unreachable.statusCode},
                  {"fetch_error", "The connection was refused."},
                  {"final_url", "https://www.example.com/robots.txt"},
                  {"redirects", 1},
              }));

    const RobotsTxtFact parsed =
        testing::robotsFact("https://example.com", "Sitemap: https://example.com/a.xml\n"
                                                   "User-agent: bingbot\nCrawl-delay: 5\n"
                                                   "Disallow: /private\nAllow: /private/open\n"
                                                   "User-agent: *\nCrawl-delay: 10\nNope\n");
    const JSONValue file = Handler::robotsFileJSON(parsed);
    EXPECT_EQ(*file["redirects"], JSONValue(0));
    // The lookup yields a pointer, and dereferencing it asks for a key that is present and holds
    // JSON null. A missing key is tested elsewhere by comparing the pointer itself with nullptr.
    EXPECT_EQ(*file["final_url"], JSONValue(nullptr));
    EXPECT_EQ(*file["sitemaps"], JSONValue::array({"https://example.com/a.xml"}));
    // The delay comes from bingbot's own group, not the 10 of the * group, and stays text as it
    // was written in the file.
    EXPECT_EQ(*file["bing_crawl_delay"], JSONValue("5"));
    // Nope is the one line that is not a field, a colon and a value.
    EXPECT_EQ(*file["invalid_lines"], JSONValue(1));
    EXPECT_EQ(*file["ignored_rules_after_limit"], JSONValue(0));
    // Only Allow and Disallow lines count as rules: bingbot has two of them and the * group none,
    // while Crawl-delay is answered under its own key. The line is that of the group's User-agent.
    EXPECT_EQ(*file["groups"],
              JSONValue::array({
                  JSONValue::object({{"user_agents", JSONValue::array({"bingbot"})},
                                     {"rules", 2},
                                     {"crawl_delay", "5"},
                                     {"line", 2}}),
                  JSONValue::object({{"user_agents", JSONValue::array({"*"})},
                                     {"rules", 0},
                                     {"crawl_delay", "10"},
                                     {"line", 6}}),
              }));

    struct Row {
        std::optional<std::int64_t> bytes;
        bool exceeds;
    };
    // The limit itself still fits: 512000 bytes, which is 500 times 1024, does not exceed it,
    // while 600000 does. With an unknown size the file is not called too large, and bytes is null
    // rather than 0.
    for (const auto& row : {Row{600000, true}, Row{512000, false}, Row{std::nullopt, false}}) {
        SCOPED_TRACE(row.bytes.value_or(-1));
        RobotsTxtFact sized = parsed;
        // Setting the count on a copy tests the size rule without a text of that length; the other
        // parsed values stay as they were.
        sized.rules->byteCount = row.bytes;
        const JSONValue sizedFile = Handler::robotsFileJSON(sized);
        EXPECT_EQ(*sizedFile["exceeds_google_size_limit"], JSONValue(row.exceeds));
        EXPECT_EQ(*sizedFile["bytes"], row.bytes ? JSONValue(*row.bytes) : JSONValue(nullptr));
    }
}

TEST(ScanSummaryHints, TopIssuesRankByCountThenCode) {
    ScanSummary summary;
    // The 9 of the agent finding would lead the list if it were ranked with the others. The two
    // codes at 5 are a tie, settled by the code's alphabetical order: canonical_missing before
    // title_missing.
    summary.countsByCode = {{"title_missing", 5},
                            {"canonical_missing", 5},
                            {"h1_missing", 7},
                            {"agent_llms_txt_found", 9},
                            {"retired_code", 1}};
    const JSONValue top = Handler::topIssuesJSON(summary);
    std::vector<std::string> codes;
    for (const auto& issue : *top.arrayValue())
        codes.push_back(*issue["code"]->stringValue());
    // Agent readiness is counted apart; an unknown stored code stays in.
    EXPECT_EQ(codes, (std::vector<std::string>{"h1_missing", "canonical_missing", "title_missing",
                                               "retired_code"}));
    // Title and severity are taken from the descriptor, so rewording an issue does not break this
    // test.
    EXPECT_EQ(top.arrayValue()->front(),
              JSONValue::object({{"code", "h1_missing"},
                                 {"title", descriptor(IssueCode::h1Missing).title},
                                 {"severity", rawValue(descriptor(IssueCode::h1Missing).severity)},
                                 {"count", 7}}));
    // No descriptor exists for this code, so title and severity are null, yet both keys are still
    // written and the count is kept.
    EXPECT_EQ(
        top.arrayValue()->back(),
        JSONValue::object(
            {{"code", "retired_code"}, {"title", nullptr}, {"severity", nullptr}, {"count", 1}}));

    // Twelve codes that may all be ranked, each with a count of 1. Agent readiness codes are
    // passed over while filling, because they are left out of the ranking and would make the list
    // shorter for another reason than the cap of ten.
    ScanSummary twelve;
    for (const auto code : allCases<IssueCode>()) {
        if (descriptor(code).category != IssueCategory::agentReadiness &&
            twelve.countsByCode.size() < 12)
            twelve.countsByCode.emplace(rawValue(code), 1);
    }
    EXPECT_EQ(Handler::topIssuesJSON(twelve).arrayValue()->size(), 10u);
}

TEST(ScanSummaryHints, AgentReadinessFindingsAreNamedApart) {
    struct Row {
        std::int64_t warnings;
        std::map<std::string, std::int64_t> countsByCode;
        const char* hint;
    };
    // Whether there are issues is read from the severity counts, not from the code counts: the
    // second and third rows have codes stored but no warnings, and still say that no issues were
    // found. Those two rows also cover the singular and plural of finding.
    const Row rows[] = {
        {0, {}, "No issues found."},
        {0,
         {{"agent_llms_txt_found", 1}},
         "No issues found. Agent readiness: 1 finding, counted separately; call get_seo_issues "
         "with category agent_readiness."},
        {0,
         {{"agent_llms_txt_found", 1}, {"agent_markdown_negotiation_supported", 1}},
         "No issues found. Agent readiness: 2 findings, counted separately; call get_seo_issues "
         "with category agent_readiness."},
        {3,
         {{"title_missing", 3}},
         "Call get_seo_issues with this scan_id (optionally filtered by severity) for details "
         "and remediation."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hint);
        ScanSummary summary;
        summary.warning = row.warnings;
        summary.countsByCode = row.countsByCode;
        EXPECT_EQ(Handler::findingsHint(summary), row.hint);
    }
}

TEST(ScanSummaryTool, ARunningScanAnswersItsProgress) {
    testing::ToolFixture fixture;
    // The gate is closed before the scan starts, so the answer for the home page is held back and
    // the scan cannot finish before its summary is asked for.
    fixture.routeGate().close();
    fixture.holdRoute("/", testing::page("Home"));
    const JSONValue started = fixture.answer("scan_website", {{"url", fixture.server().url("/")}});
    const std::string id = *started["scan_id"]->stringValue();
    // Once the request has arrived the crawl is surely under way, which the phase expected below
    // depends on.
    ASSERT_TRUE(fixture.routeGate().waitForArrivals(1));

    // The blanks around the id are there to show that it is trimmed before the lookup.
    const JSONValue summary = fixture.answer("get_scan_summary", {{"scan_id", " " + id + " "}});
    EXPECT_EQ(*summary["status"], JSONValue("running"));
    EXPECT_EQ(*summary["hint"],
              JSONValue("Still running. Call get_scan_summary again in a few seconds."));
    const JSONValue& progress = *summary["progress"];
    EXPECT_EQ(*progress["phase"], JSONValue("crawling"));
    EXPECT_EQ(
        testing::keysOf(progress),
        (std::vector<std::string>{"current_url", "pages_discovered", "pages_fetched", "phase"}));
    // No dereference here: while the scan runs these keys are missing altogether, not null.
    for (const char* finished : {"robots_txt", "http_status", "internal_link_graph", "top_issues"})
        EXPECT_EQ(summary[finished], nullptr) << finished;
    // The gate must open before the wait, since the scan is still waiting for the page it holds
    // back.
    fixture.routeGate().open();
    fixture.engine().waitForScan(id);

    // A missing id is reported like an empty one, while a number is refused for its type before
    // any scan is looked up.
    EXPECT_EQ(fixture.errorText("get_scan_summary"), "scan_id must not be empty.");
    EXPECT_EQ(fixture.errorText("get_scan_summary", {{"scan_id", 7}}), "scan_id must be a string.");
    EXPECT_EQ(fixture.errorText("get_scan_summary", {{"scan_id", "nope"}}),
              "No scan with id nope. Call list_scans to find scan ids.");
}

TEST(ScanSummaryTool, AFinishedScanAddsItsSiteFacts) {
    testing::ToolFixture fixture;
    const std::string home = "https://example.com/";
    PageSnapshot start = testing::htmlPage(home);
    // The same link stands twice on purpose: the graph below counts links, not distinct targets,
    // so these give two internal links and one external one.
    start.links = {testing::link(home + "a"), testing::link(home + "a"),
                   testing::link("https://other.test/")};
    const std::vector<PageSnapshot> pages{start, testing::htmlPage(home + "a"),
                                          testing::htmlPage(home + "gone", 404)};
    CrawlFacts facts;
    facts.blockedByRobots = {home + "private/1", home + "private/2"};
    facts.crawlStoppedEarly = false;
    const ScanRecord scan =
        fixture.storedScan(pages,
                           {testing::finding(IssueCode::titleMissing, home),
                            testing::finding(IssueCode::agentLlmsTxtFound, home)},
                           facts);

    const JSONValue summary = fixture.answer("get_scan_summary", {{"scan_id", scan.id}});
    EXPECT_EQ(*summary["status"], JSONValue("completed"));
    // No robots.txt was recorded for this scan: the start origin's file is null, while the list
    // for other origins is an empty array.
    EXPECT_EQ(*summary["robots_txt"], JSONValue(nullptr));
    EXPECT_EQ(*summary["robots_txt_other_origins"], JSONValue(JSONValue::Array{}));
    EXPECT_EQ(*summary["blocked_by_robots_txt"], JSONValue(2));
    // Checks that did not run keep their keys with null, so a finished scan differs from a running
    // one, where such keys are missing.
    for (const char* none :
         {"agent_readiness", "agent_discovery", "missing_page_probes", "resource_checks"})
        EXPECT_EQ(*summary[none], JSONValue(nullptr)) << none;
    EXPECT_EQ(*(*summary["http_status"])["status_codes"],
              JSONValue::object({{"200", 2}, {"404", 1}}));
    const JSONValue& graph = *summary["internal_link_graph"];
    // Three pages are stored, but the one that answered 404 is not counted as a source of links.
    EXPECT_EQ(*graph["source_pages"], JSONValue(2));
    EXPECT_EQ(*graph["internal_links"], JSONValue(2));
    EXPECT_EQ(*graph["external_links"], JSONValue(1));
    EXPECT_EQ(*graph["crawl_stopped_early"], JSONValue(false));
    EXPECT_EQ(*graph["max_single_link_followed_pages"], JSONValue(nullptr));
    EXPECT_EQ(*graph["algorithm"], JSONValue("vantorel-link-graph-1"));
    EXPECT_EQ(*graph["click_depth_algorithm"], JSONValue("vantorel-click-depth-1"));
    // The agent finding is stored next to the missing title but appears only in the hint's second
    // sentence, not in this list.
    EXPECT_EQ(*summary["top_issues"],
              JSONValue::array({JSONValue::object(
                  {{"code", "title_missing"},
                   {"title", descriptor(IssueCode::titleMissing).title},
                   {"severity", rawValue(descriptor(IssueCode::titleMissing).severity)},
                   {"count", 1}})}));
    EXPECT_EQ(
        *summary["hint"],
        JSONValue("Call get_seo_issues with this scan_id (optionally filtered by severity) for "
                  "details and remediation. Agent readiness: 1 finding, counted separately; "
                  "call get_seo_issues with category agent_readiness."));

    // A scan that failed while saving has no summary to rank or hint from.
    const ScanRecord failed = fixture.runningScan("https://example.com/");
    fixture.store().failScan(failed.id, "Saving the scan failed: disk full");
    const JSONValue failedSummary = fixture.answer("get_scan_summary", {{"scan_id", failed.id}});
    EXPECT_EQ(*failedSummary["status"], JSONValue("failed"));
    // Only the presence of http_status is checked: it does not need the summary, so a failed scan
    // still answers it.
    EXPECT_TRUE(failedSummary["http_status"]);
    EXPECT_EQ(failedSummary["top_issues"], nullptr);
    EXPECT_EQ(failedSummary["hint"], nullptr);

    // With robots.txt read, the file and what it means for AI agents.
    const ScanRecord withRobots =
        fixture.storedScan({testing::htmlPage(home)}, {},
                           testing::crawlFacts(home, "User-agent: GPTBot\nDisallow: /\n"));
    const JSONValue robotsSummary =
        fixture.answer("get_scan_summary", {{"scan_id", withRobots.id}});
    EXPECT_EQ(*(*robotsSummary["robots_txt"])["outcome"], JSONValue("parsed"));
    EXPECT_EQ(*(*robotsSummary["agent_readiness"])["start_url"], JSONValue(home));
    // The scan was stored without findings, and the hint goes by those alone, even though this
    // robots.txt shuts GPTBot out of the whole site.
    EXPECT_EQ(*robotsSummary["hint"], JSONValue("No issues found."));
}

} // namespace
} // namespace vantorel
