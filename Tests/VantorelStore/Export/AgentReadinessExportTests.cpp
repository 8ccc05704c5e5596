/*
 * Checks the view that tells, for each agent in the registry, what a site's robots.txt lets it do.
 * Most tests feed one shared robots.txt text through the crawl facts, combine it with a small scan
 * record, and inspect the view or its JSON. The scan supplies the start URL and the optional issue
 * counts; the facts supply the rules and content signals. A view can also be made from a ready
 * report plus counts, and no view results when the start URL or the robots.txt fact is unusable.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Comparison/AgentReadinessCounts.h>
#include <VantorelStore/Export/AgentReadinessExport.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;

constexpr std::string_view robotsText = "User-agent: GPTBot\n"
                                        "Disallow: /\n"
                                        "\n"
                                        "User-agent: Googlebot\n"
                                        "Disallow: /search\n"
                                        "\n"
                                        "User-agent: *\n"
                                        "Disallow:\n"
                                        "Content-Signal: search=yes, ai-train=no, junk, x-own=1\n"
                                        "\n"
                                        "User-agent: SomeUnknownBot\n"
                                        "Disallow: /private\n";

// Without a summary the scan has no issue counts, and the view then reports counts as null.
ScanRecord scanOf(std::string startURL, std::optional<ScanSummary> summary = std::nullopt) {
    return ScanRecord{.id = "scan-1", .startURL = std::move(startURL), .summary = summary};
}

// Looks an agent up by id so that tests do not depend on registry order. A missing id records a
// failure but does not stop the test, so a null value is returned for the caller to go on with.
Json agentJSON(const Json& view, std::string_view id) {
    for (const auto& agent : view["agents"]) {
        if (agent["id"] == id)
            return agent;
    }
    ADD_FAILURE() << "no agent " << id;
    return nullptr;
}

TEST(AgentReadinessExport, AgentsFromTheReport) {
    const auto facts = testing::crawlFacts("https://a.example/", robotsText);
    const auto view = AgentReadinessExport::make(scanOf("https://a.example/"), facts);
    ASSERT_TRUE(view);
    const Json json = view->toJSON();
    EXPECT_EQ(json["registry_date"], std::string(AgentRegistry::date));
    EXPECT_EQ(json["start_url"], "https://a.example/");
    EXPECT_EQ(json["robots_txt"], "https://a.example/robots.txt");
    EXPECT_EQ(json["robots_txt_outcome"], "parsed");
    EXPECT_EQ(json["counts"], nullptr);
    // Agents that robots.txt never names are listed too, so the size follows the registry rather
    // than the number of groups.
    EXPECT_EQ(json["agents"].size(), AgentRegistry::entries().size());
    // The name comes back in lowercase although the file writes SomeUnknownBot. GPTBot and
    // Googlebot have groups as well but are in the registry, so they are left out.
    EXPECT_EQ(json["unlisted_user_agents"], jsonOf(R"(["someunknownbot"])"));
    EXPECT_EQ(json["training_signal_group"], false);

    Json gptbot = agentJSON(json, "gptbot");
    EXPECT_EQ(gptbot["access"], "disallowed_everything");
    EXPECT_EQ(gptbot["group_match"], "own");
    EXPECT_EQ(gptbot["rule"], "Disallow: /");
    EXPECT_EQ(gptbot["line"], 2);
    EXPECT_EQ(gptbot["disallowed_everything"], true);
    EXPECT_EQ(gptbot["allowed_start_url"], false);
    EXPECT_EQ(gptbot["robots_token"], "GPTBot");
    EXPECT_EQ(gptbot["exact"], true);

    // With no group of its own, this agent takes the * group. The empty "Disallow:" there blocks
    // nothing and is not reported as a deciding rule, hence the null rule and line beside an
    // allowed verdict.
    Json claudebot = agentJSON(json, "claudebot");
    EXPECT_EQ(claudebot["access"], "allowed");
    EXPECT_EQ(claudebot["group_match"], "star");
    EXPECT_EQ(claudebot["user_agent_group"], "*");
    EXPECT_EQ(claudebot["rule"], nullptr);
    EXPECT_EQ(claudebot["line"], nullptr);
    EXPECT_EQ(claudebot["allowed_start_url"], true);
    EXPECT_EQ(claudebot["disallowed_everything"], false);

    // Applebot follows Googlebot's group when it has none of its own.
    const Json applebot = agentJSON(json, "applebot");
    EXPECT_EQ(applebot["group_match"], "documented_fallback");
    EXPECT_EQ(applebot["user_agent_group"], "googlebot");
    // The borrowed group disallows /search but not the whole site, which makes the access partial.
    EXPECT_EQ(applebot["access"], "partly_disallowed");
    // "Other search bots" can only be approximated by the * group.
    EXPECT_EQ(agentJSON(json, "amzn-searchbot")["group_match"], "star");
    EXPECT_EQ(agentJSON(json, "amzn-searchbot")["exact"], false);

    // An agent without a robots.txt token: every verdict field null.
    const Json agent = agentJSON(json, "claude-agent");
    Json expected = jsonOf(R"({"id": "claude-agent", "name": "Claude-Agent",
        "operator": "Anthropic", "class": "browser_agent", "robots_token": null,
        "robots_txt_compliance": "not_documented", "sends_requests": true,
        "access": "no_robots_txt_token", "allowed_start_url": null,
        "disallowed_everything": null, "rule": null, "line": null, "user_agent_group": null,
        "group_match": null, "exact": null,
        "robots_note": "A token inside a normal browser User-Agent header; no robots.txt token is documented."})");
    // The link is copied from the actual result, so the whole-object comparison below covers the
    // other fields but does not test this one.
    expected["source_url"] = agent["source_url"];
    EXPECT_EQ(agent, expected);
}

TEST(AgentReadinessExport, ClassRowsAndSignals) {
    const auto facts = testing::crawlFacts("https://a.example/", robotsText);
    const auto view = *AgentReadinessExport::make(scanOf("https://a.example/"), facts);

    // One row per class with agents, in class order, summing to the agents.
    std::int64_t total = 0;
    // Requiring each class to be strictly greater than the one before proves both the order and
    // that no class has two rows.
    std::optional<AgentClass> previous;
    for (const auto& row : view.classes) {
        EXPECT_TRUE(!previous || *previous < row.agentClass);
        previous = row.agentClass;
        // The five access counts are added up, so an agent left out of the rows, or counted twice,
        // makes the total differ from the number of agents.
        total += row.allowed + row.disallowedEverything + row.partlyDisallowed + row.unknown +
                 row.noRobotsTxtToken;
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(view.agents.size()));

    // "junk" has no equals sign and lands in unparsed. "x-own=1" parses but is marked as not
    // defined, so an unfamiliar key is kept rather than dropped.
    EXPECT_EQ(
        view.toJSON()["content_signals"],
        jsonOf(R"([{"line": 9, "text": "Content-Signal: search=yes, ai-train=no, junk, x-own=1",
                          "user_agents": ["*"],
                          "entries": [{"key": "search", "value": "yes", "defined": true},
                                      {"key": "ai-train", "value": "no", "defined": true},
                                      {"key": "x-own", "value": "1", "defined": false}],
                          "unparsed": ["junk"]}])"));
}

TEST(AgentReadinessExport, CountsFromTheSummary) {
    // The total adds all four severities, 1 + 2 + 3 + 4 = 10, although the expected object has no
    // separate key for high.
    AgentReadinessCounts counts{
        .critical = 1, .high = 2, .warning = 3, .info = 4, .byCode = {{"agent_llms_txt_found", 4}}};
    const auto facts = testing::crawlFacts("https://a.example/", robotsText);
    // Building the report directly lets the test pass its own counts instead of having them
    // derived from a scan summary.
    const auto report =
        AgentReadinessReport::make(facts.robotsTxt, testing::url("https://a.example/"));
    ASSERT_TRUE(report);
    EXPECT_EQ(AgentReadinessExport::make(*report, counts).toJSON()["counts"],
              jsonOf(R"({"critical": 1, "warning": 3, "info": 4, "total": 10,
                         "by_code": {"agent_llms_txt_found": 4}})"));

    // From a stored scan: the summary's agent-readiness codes only.
    const ScanSummary summary{.pagesAnalyzed = 3,
                              .countsByCode = {{"agent_llms_txt_found", 1}, {"title_missing", 5}}};
    const Json json =
        AgentReadinessExport::make(scanOf("https://a.example/", summary), facts)->toJSON();
    // The five title_missing findings are filtered out before the total is taken, so it is 1 and
    // not 6.
    EXPECT_EQ(json["counts"]["by_code"], jsonOf(R"({"agent_llms_txt_found": 1})"));
    EXPECT_EQ(json["counts"]["total"], 1);
}

TEST(AgentReadinessExport, NoViewWithoutAReport) {
    // Two separate reasons for getting no view: a start URL that does not parse, even with usable
    // facts, and facts built without any robots.txt text.
    EXPECT_FALSE(AgentReadinessExport::make(scanOf("not a url"),
                                            testing::crawlFacts("https://a.example/", robotsText)));
    EXPECT_FALSE(AgentReadinessExport::make(scanOf("https://a.example/"),
                                            testing::crawlFacts("https://a.example/")));

    // A robots.txt that could not be fetched differs from having none on record: the view still
    // exists, but access is unknown and the verdict fields are null instead of guessing allowed or
    // disallowed.
    CrawlFacts unreachable;
    unreachable.robotsTxt =
        testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
    const Json json =
        AgentReadinessExport::make(scanOf("https://a.example/"), unreachable)->toJSON();
    EXPECT_EQ(json["robots_txt_outcome"], "unreachable");
    const Json gptbot = agentJSON(json, "gptbot");
    EXPECT_EQ(gptbot["access"], "unknown");
    EXPECT_EQ(gptbot["allowed_start_url"], nullptr);
    EXPECT_EQ(gptbot["group_match"], nullptr);
    // Content signals stay an empty array here, not null, unlike the verdict fields.
    EXPECT_EQ(json["content_signals"], Json::array());
}

} // namespace
} // namespace vantorel
