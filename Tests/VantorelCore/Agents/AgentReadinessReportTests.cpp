#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Agents/AgentRegistry.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Access = AgentReadinessReport::Access;
using Outcome = RobotsTxtFact::Outcome;

const URL startURL = *URL::parse("https://example.com/");

RobotsTxtFact parsedFact(std::string_view text) {
    return RobotsTxtFact{.url = "https://example.com/robots.txt",
                         .outcome = Outcome::parsed,
                         .statusCode = 200,
                         .rules = RobotsTxt::fromText(text)};
}

RobotsTxtFact fact(Outcome outcome, std::int64_t statusCode) {
    return RobotsTxtFact{
        .url = "https://example.com/robots.txt", .outcome = outcome, .statusCode = statusCode};
}

AgentReadinessReport report(const RobotsTxtFact& robots) {
    auto made = AgentReadinessReport::make(robots, startURL);
    EXPECT_TRUE(made);
    return made.value_or(AgentReadinessReport{});
}

const AgentReadinessReport::Agent& agentOf(const AgentReadinessReport& r, std::string_view id) {
    for (const auto& agent : r.agents) {
        if (agent.entry.id == id)
            return agent;
    }
    ADD_FAILURE() << id;
    return r.agents.front();
}

std::map<std::string, Access> accessByID(const AgentReadinessReport& r) {
    std::map<std::string, Access> result;
    for (const auto& agent : r.agents)
        result[agent.entry.id] = agent.access();
    return result;
}

// Every agent with a robots.txt token gets `tokened`; the four without one
// are always noRobotsToken.
std::map<std::string, Access> everyAgent(Access tokened,
                                         const std::map<std::string, Access>& exceptions = {}) {
    std::map<std::string, Access> result;
    for (const auto& entry : AgentRegistry::entries())
        result[entry.id] = entry.hasRobotsToken() ? tokened : Access::noRobotsToken;
    for (const auto& [id, access] : exceptions)
        result[id] = access;
    return result;
}

TEST(AgentReadinessReport, NeedsThePrimaryFactOfTheStartOrigin) {
    EXPECT_FALSE(AgentReadinessReport::make(std::nullopt, startURL));
    for (const char* other : {"http://example.com/robots.txt", "https://www.example.com/robots.txt",
                              "https://example.com:8443/robots.txt", "not a url"}) {
        RobotsTxtFact robots = parsedFact("User-agent: *\nAllow: /\n");
        robots.url = other;
        EXPECT_FALSE(AgentReadinessReport::make(robots, startURL)) << other;
    }
    RobotsTxtFact explicitPort = parsedFact("");
    explicitPort.url = "HTTPS://EXAMPLE.COM:443/robots.txt";
    EXPECT_TRUE(AgentReadinessReport::make(explicitPort, startURL));
    EXPECT_FALSE(AgentReadinessReport::make(fact(Outcome::parsed, 200), startURL));
}

TEST(AgentReadinessReport, MissingRobotsTxtAllowsEveryTokenedAgent) {
    const auto r = report(fact(Outcome::unavailable, 404));
    EXPECT_EQ(r.registryDate, "2026-11-09");
    EXPECT_EQ(r.startURL, "https://example.com/");
    EXPECT_EQ(r.robotsURL, "https://example.com/robots.txt");
    EXPECT_EQ(r.outcome, Outcome::unavailable);
    ASSERT_EQ(r.agents.size(), AgentRegistry::entries().size());
    for (std::size_t i = 0; i < r.agents.size(); ++i)
        EXPECT_EQ(r.agents[i].entry, AgentRegistry::entries()[i]);
    EXPECT_EQ(accessByID(r), everyAgent(Access::allowed));

    const auto& gptbot = agentOf(r, "gptbot");
    ASSERT_TRUE(gptbot.verdict);
    EXPECT_EQ(*gptbot.verdict, (AgentRobotsVerdict{.agentID = "gptbot",
                                                   .allowed = true,
                                                   .match = AgentGroupMatch::none,
                                                   .isExact = true}));
    EXPECT_FALSE(agentOf(r, "claude-agent").verdict);
    EXPECT_TRUE(r.contentSignals.empty());
    EXPECT_FALSE(r.trainingSignalGroup);
    EXPECT_FALSE(r.cloudflareManaged);
    EXPECT_TRUE(r.unlistedUserAgents.empty());
}

TEST(AgentReadinessReport, UnreachableRobotsTxtLeavesEveryAnswerUnknown) {
    const auto r = report(fact(Outcome::unreachable, 503));
    EXPECT_EQ(accessByID(r), everyAgent(Access::unknown));
    for (const auto& agent : r.agents) {
        EXPECT_FALSE(agent.verdict);
        EXPECT_FALSE(agent.disallowedEverything);
        EXPECT_FALSE(agent.hasDisallowRules);
    }
    EXPECT_FALSE(r.cloudflareManaged);
}

struct AccessCase {
    std::string name;
    std::string robots;
    std::map<std::string, Access> expected;
};

TEST(AgentReadinessReport, AccessOfEachAgent) {
    const std::vector<AccessCase> cases{
        {"a Disallow rule anywhere makes agents partly disallowed",
         "User-agent: *\nDisallow: /private\n", everyAgent(Access::partlyDisallowed)},
        {"an open star group allows everyone", "User-agent: *\nAllow: /\n",
         everyAgent(Access::allowed)},
        {"a group of its own disallowing everything",
         "User-agent: *\nAllow: /\n\nUser-agent: GPTBot\nDisallow: /\n",
         everyAgent(Access::allowed, {{"gptbot", Access::disallowedEverything}})},
        {"an Allow rule beside it makes it partial",
         "User-agent: *\nAllow: /\n\nUser-agent: GPTBot\nDisallow: /\nAllow: /public\n",
         everyAgent(Access::allowed, {{"gptbot", Access::partlyDisallowed}})},
        {"Applebot follows Googlebot's closed group", "User-agent: Googlebot\nDisallow: /\n",
         everyAgent(Access::allowed, {{"googlebot", Access::disallowedEverything},
                                      {"applebot", Access::disallowedEverything}})},
        {"an own group keeps Applebot out of Googlebot's",
         "User-agent: Googlebot\nDisallow: /\n\nUser-agent: Applebot\nAllow: /\n",
         everyAgent(Access::allowed, {{"googlebot", Access::disallowedEverything}})},
        {"everything closed to everyone", "User-agent: *\nDisallow: /\n",
         everyAgent(Access::disallowedEverything)},
        {"a disallowed start URL without a Disallow-everything rule",
         "User-agent: *\nDisallow: /$\n", everyAgent(Access::partlyDisallowed)},
        {"a control token opted out", "User-agent: Google-Extended\nDisallow: /\n",
         everyAgent(Access::allowed, {{"google-extended", Access::disallowedEverything}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessByID(report(parsedFact(c.robots))), c.expected) << c.name;

    const auto applebot =
        agentOf(report(parsedFact("User-agent: Googlebot\nDisallow: /\n")), "applebot");
    ASSERT_TRUE(applebot.disallowedEverything);
    EXPECT_EQ(applebot.disallowedEverything->group, "googlebot");
    EXPECT_EQ(applebot.disallowedEverything->rule.pattern, "/");
    const auto gptbot =
        agentOf(report(parsedFact("User-agent: *\nAllow: /\n\nUser-agent: GPTBot\nDisallow: /\n")),
                "gptbot");
    ASSERT_TRUE(gptbot.disallowedEverything);
    EXPECT_EQ(gptbot.disallowedEverything->group, "gptbot");
}

TEST(AgentReadinessReport, CollectsTheAISignalsOfAParsedFile) {
    const auto r = report(parsedFact("# BEGIN Cloudflare Managed content\n"
                                     "Content-Signal: search=yes, ai-train=no\n"
                                     "User-agent: *\n"
                                     "Content-Signal: ai-input=yes\n"
                                     "Allow: /\n"
                                     "\n"
                                     "User-agent: __USAGE_AI-TRAINING\n"
                                     "Disallow: /\n"
                                     "\n"
                                     "User-agent: GPTBot\n"
                                     "User-agent: MysteryBot/1.0\n"
                                     "User-agent: OtherBot\n"
                                     "Disallow: /x\n"));
    ASSERT_EQ(r.contentSignals.size(), 2u);
    EXPECT_EQ(r.contentSignals[0].userAgents, std::vector<std::string>{});
    EXPECT_EQ(r.contentSignals[1].userAgents, std::vector<std::string>{"*"});
    EXPECT_EQ(r.contentSignals[1].allows("ai-input"), true);
    EXPECT_TRUE(r.trainingSignalGroup);
    EXPECT_EQ(r.unlistedUserAgents,
              (std::vector<std::string>{"__usage_ai-training", "mysterybot", "otherbot"}));
    EXPECT_EQ(r.contentSignalsText(),
              "Content-Signal: search=yes, ai-train=no (line 2, before any User-agent line)\n"
              "Content-Signal: ai-input=yes (line 4, User-agent: *)");
    EXPECT_EQ(r.trainingSignalText(),
              "A User-agent: __usage_ai-training group is present. It comes from an "
              "Internet-Draft that may change, and operators' support is partial.");
}

TEST(AgentReadinessReport, ManagedContentMarkers) {
    const auto plain = report(parsedFact("User-agent: *\nAllow: /\n"));
    EXPECT_EQ(plain.cloudflareManaged, false);
    EXPECT_EQ(plain.cloudflareManagedText(), "No Cloudflare managed robots.txt markers found");

    RobotsTxtFact stored = parsedFact("User-agent: *\nAllow: /\n");
    stored.rules->cloudflareManaged = std::nullopt; // stored before the markers were recorded
    const auto old = report(stored);
    EXPECT_FALSE(old.cloudflareManaged);
    EXPECT_EQ(old.cloudflareManagedText(), "Unknown: this robots.txt was stored before Vantorel "
                                           "checked for the markers. Scan again to check.");

    RobotsTxtFact marked = parsedFact("User-agent: *\nAllow: /\n");
    marked.rules->cloudflareManaged = CloudflareManagedMarkers{.beginLine = 1};
    EXPECT_EQ(report(marked).cloudflareManagedText(),
              "The file matches Cloudflare's managed robots.txt markers, so part of it may be "
              "generated by Cloudflare. Vantorel can't see your Cloudflare settings.");

    EXPECT_EQ(report(fact(Outcome::unavailable, 404)).cloudflareManagedText(),
              "Not applicable (no robots.txt)");
    EXPECT_EQ(report(fact(Outcome::unreachable, 500)).cloudflareManagedText(),
              "Unknown: robots.txt was unreachable");
}

TEST(AgentReadinessReport, OutcomeTexts) {
    const auto parsed = report(parsedFact("User-agent: *\nAllow: /\n"));
    const auto missing = report(fact(Outcome::unavailable, 404));
    const auto unreachable = report(fact(Outcome::unreachable, 503));

    EXPECT_FALSE(parsed.robotsOutcomeNote());
    EXPECT_EQ(missing.robotsOutcomeNote(), "No robots.txt, so it asks nothing of any agent.");
    EXPECT_EQ(unreachable.robotsOutcomeNote(),
              "robots.txt was unreachable, so what it asks of each agent is unknown.");

    EXPECT_EQ(parsed.contentSignalsText(), "None");
    EXPECT_EQ(missing.contentSignalsText(), "None (no robots.txt)");
    EXPECT_EQ(unreachable.contentSignalsText(), "Unknown: robots.txt was unreachable");

    EXPECT_EQ(parsed.trainingSignalText(), "No User-agent: __usage_ai-training group");
    EXPECT_EQ(missing.trainingSignalText(), "None (no robots.txt)");
    EXPECT_EQ(unreachable.trainingSignalText(), "Unknown: robots.txt was unreachable");

    EXPECT_EQ(parsed.registryNote(), "30 agents as their operators documented them on "
                                     "2026-11-09. The list is updated with app releases.");
    EXPECT_EQ(AgentReadinessReport::scopeNote,
              "What robots.txt asks each documented agent, not whether a firewall or CDN lets it "
              "in. Whether an agent follows robots.txt is up to its operator.");
}

TEST(AgentReadinessReport, ContentSignalReportLine) {
    EXPECT_EQ(reportLine(ContentSignal(7, "Content-Signal: ai-train=no", "ai-train=no",
                                       {"gptbot", "ccbot"})),
              "Content-Signal: ai-train=no (line 7, User-agent: gptbot, ccbot)");
    EXPECT_EQ(reportLine(ContentSignal(1, "Content-Signal: search=yes", "search=yes", {})),
              "Content-Signal: search=yes (line 1, before any User-agent line)");
}

TEST(AgentReadinessReport, ClassCountsHoldEveryAccessKey) {
    const auto r =
        report(parsedFact("User-agent: *\nAllow: /\n\nUser-agent: GPTBot\nDisallow: /\n"));
    const auto counts = r.classCounts();
    ASSERT_EQ(counts.size(), 8u);
    std::vector<AgentClass> classes;
    for (const auto& c : counts) {
        classes.push_back(c.agentClass);
        EXPECT_EQ(c.counts.size(), 5u);
    }
    const auto allClasses = allCases<AgentClass>();
    EXPECT_EQ(classes, std::vector<AgentClass>(allClasses.begin(), allClasses.end()));
    const std::map<Access, std::int64_t> training{{Access::allowed, 5},
                                                  {Access::disallowedEverything, 1},
                                                  {Access::partlyDisallowed, 0},
                                                  {Access::unknown, 0},
                                                  {Access::noRobotsToken, 0}};
    EXPECT_EQ(counts[2].counts, training);

    // A class with no agent in the report has no entry.
    AgentReadinessReport fewer = r;
    std::erase_if(fewer.agents, [](const AgentReadinessReport::Agent& agent) {
        return agent.entry.agentClass == AgentClass::preview;
    });
    EXPECT_EQ(fewer.classCounts().size(), 7u);
    EXPECT_EQ(fewer.classRows().size(), 7u);
}

std::vector<std::string> summaries(const AgentReadinessReport& r) {
    std::vector<std::string> result;
    for (const auto& row : r.classRows())
        result.push_back(row.summary());
    return result;
}

TEST(AgentClassRows, SummariesOfAMixedFile) {
    const auto r = report(parsedFact("User-agent: *\n"
                                     "Allow: /\n"
                                     "\n"
                                     "User-agent: GPTBot\n"
                                     "Disallow: /\n"
                                     "\n"
                                     "User-agent: CCBot\n"
                                     "Disallow: /archive\n"));
    EXPECT_EQ(summaries(r),
              (std::vector<std::string>{
                  "Search indexing, 2 agents, 2 allowed, 0 disallowed site-wide, 0 partly "
                  "disallowed",
                  "AI search, 7 agents, 7 allowed, 0 disallowed site-wide, 0 partly disallowed, "
                  "Approximate for Amzn-SearchBot: the operator's fallback to other search bots' "
                  "rules can't be computed exactly",
                  "AI training, 6 agents, 4 allowed, 1 disallowed site-wide, 1 partly disallowed",
                  "User-triggered fetchers, 7 agents, 6 allowed, 0 disallowed site-wide, 0 partly "
                  "disallowed, 1 with no documented robots.txt token, so robots.txt can't address "
                  "it, Operators say robots.txt may not apply to ChatGPT-User, Perplexity-User, "
                  "meta-externalfetcher, Amzn-User",
                  "Link previews, 2 agents, 1 allowed, 0 disallowed site-wide, 0 partly "
                  "disallowed, 1 with no documented robots.txt token, so robots.txt can't address "
                  "it, Operators say robots.txt may not apply to facebookexternalhit",
                  "Browser agents, 2 agents, 0 allowed, 0 disallowed site-wide, 0 partly "
                  "disallowed, 2 with no documented robots.txt token, so robots.txt can't address "
                  "them",
                  "Control tokens, 2 agents, 2 allowed, 0 disallowed site-wide, 0 partly "
                  "disallowed, Tokens only: they send no requests and govern how content fetched "
                  "by the operator's other crawlers may be used",
                  "Other, 2 agents, 2 allowed, 0 disallowed site-wide, 0 partly disallowed",
              }));

    const auto rows = r.classRows();
    for (const auto& row : rows) {
        EXPECT_EQ(row.allowed + row.disallowedEverything + row.partlyDisallowed + row.unknown +
                      row.withoutRobotsToken,
                  row.agentCount)
            << row.label();
    }
    EXPECT_EQ(rows[2].label(), "AI training");
}

TEST(AgentClassRows, UnreachableFileNotesTheUnknownAgents) {
    const auto r = report(fact(Outcome::unreachable, 503));
    const auto rows = r.classRows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].summary(), "Search indexing, 2 agents, 0 allowed, 0 disallowed site-wide, "
                                 "0 partly disallowed, 2 unknown: robots.txt was unreachable");
    EXPECT_EQ(rows[6].notes,
              (std::vector<std::string>{"Tokens only: they send no requests and govern how "
                                        "content fetched by the operator's other crawlers may be "
                                        "used",
                                        "2 unknown: robots.txt was unreachable"}));
    // Without verdicts there is nothing approximate.
    EXPECT_EQ(rows[1].notes, std::vector<std::string>{"7 unknown: robots.txt was unreachable"});
    EXPECT_EQ(rows[5].unknown, 0);
    EXPECT_EQ(rows[5].withoutRobotsToken, 2);
}

TEST(AgentClassRows, SingularAgentAndLabels) {
    const AgentClassRow row{.agentClass = AgentClass::preview, .agentCount = 1, .allowed = 1};
    EXPECT_EQ(row.summary(),
              "Link previews, 1 agent, 1 allowed, 0 disallowed site-wide, 0 partly disallowed");
}

} // namespace
} // namespace vantorel
