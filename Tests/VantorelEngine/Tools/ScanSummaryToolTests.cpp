#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Handler = VantorelToolHandler;

TEST(RobotsFileObject, DescribesTheFetchAndWhatAParsedFileHolds) {
    RobotsTxtFact unreachable =
        testing::robotsFact("https://example.com", RobotsTxtFact::Outcome::unreachable);
    unreachable.fetchError = "The connection was refused.";
    unreachable.redirects = std::vector<RedirectHop>{{"https://example.com/robots.txt", 301}};
    unreachable.finalURL = "https://www.example.com/robots.txt";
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
    EXPECT_EQ(*file["final_url"], JSONValue(nullptr));
    EXPECT_EQ(*file["sitemaps"], JSONValue::array({"https://example.com/a.xml"}));
    EXPECT_EQ(*file["bing_crawl_delay"], JSONValue("5"));
    EXPECT_EQ(*file["invalid_lines"], JSONValue(1));
    EXPECT_EQ(*file["ignored_rules_after_limit"], JSONValue(0));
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
    for (const auto& row : {Row{600000, true}, Row{512000, false}, Row{std::nullopt, false}}) {
        SCOPED_TRACE(row.bytes.value_or(-1));
        RobotsTxtFact sized = parsed;
        sized.rules->byteCount = row.bytes;
        const JSONValue sizedFile = Handler::robotsFileJSON(sized);
        EXPECT_EQ(*sizedFile["exceeds_google_size_limit"], JSONValue(row.exceeds));
        EXPECT_EQ(*sizedFile["bytes"], row.bytes ? JSONValue(*row.bytes) : JSONValue(nullptr));
    }
}

TEST(ScanSummaryHints, TopIssuesRankByCountThenCode) {
    ScanSummary summary;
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
    EXPECT_EQ(top.arrayValue()->front(),
              JSONValue::object({{"code", "h1_missing"},
                                 {"title", descriptor(IssueCode::h1Missing).title},
                                 {"severity", rawValue(descriptor(IssueCode::h1Missing).severity)},
                                 {"count", 7}}));
    EXPECT_EQ(
        top.arrayValue()->back(),
        JSONValue::object(
            {{"code", "retired_code"}, {"title", nullptr}, {"severity", nullptr}, {"count", 1}}));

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

} // namespace
} // namespace vantorel
