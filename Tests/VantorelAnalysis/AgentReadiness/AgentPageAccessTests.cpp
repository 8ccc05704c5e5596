/*
 * Checks how robots.txt rules become a per-URL answer for AI search agents: which files are worth
 * judging, how one URL splits the agents into disallowed, allowed and undetermined, and how those
 * lists become clauses, a detail sentence and evidence items. The classification tests parse
 * robots.txt text, while the wording and evidence tests build their agents by hand with
 * classified(), so they don't depend on the parser. Hand-built agents point into the shared
 * registry list and need ids that exist there. List order and text are compared exactly.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/AgentReadiness/AgentEvidenceFixtures.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccess.h>
#include <VantorelCore/Agents/AgentRegistry.h>

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsText;
using testing::keysOf;
using testing::robotsTxtEvidence;
using Classified = AgentPageAccess::ClassifiedAgent;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Rule = RobotsTxt::Rule;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// Keeps the order of the list, so the comparisons below check the order of the agents as well as
// which ones are present.
std::vector<std::string> idsOf(const std::vector<Classified>& agents) {
    std::vector<std::string> ids;
    for (const auto& agent : agents)
        ids.push_back(agent.entry->id);
    return ids;
}

// Returns a reference into the shared list, so callers may keep its address. An unknown id records
// a failure without stopping the test and falls back to the first entry, which keeps the reference
// valid as long as the list isn't empty.
const AgentEntry& aiSearchAgent(std::string_view id) {
    for (const auto& entry : AgentPageAccess::aiSearchAgents()) {
        if (entry.id == id)
            return entry;
    }
    ADD_FAILURE() << "no AI-search agent " << id;
    return AgentPageAccess::aiSearchAgents().front();
}

// Builds one agent's result without parsing a file. The id fills both the entry pointer and the
// verdict's agentID, which keeps the two in step. Nothing derives isExact from match, so a caller
// must pass false for an agent whose * group answer is an approximation.
Classified classified(std::string_view id, bool allowed, std::optional<Rule> rule,
                      std::optional<std::string> group, AgentGroupMatch match,
                      bool isExact = true) {
    return Classified{&aiSearchAgent(id), AgentRobotsVerdict{.agentID = std::string(id),
                                                             .allowed = allowed,
                                                             .rule = std::move(rule),
                                                             .group = std::move(group),
                                                             .match = match,
                                                             .isExact = isExact}};
}

TEST(AgentPageAccess, TheDocumentedAISearchAgents) {
    std::vector<std::string> ids;
    for (const auto& entry : AgentPageAccess::aiSearchAgents()) {
        EXPECT_EQ(entry.agentClass, AgentClass::aiSearch);
        EXPECT_TRUE(entry.hasRobotsToken());
        ids.push_back(entry.id);
    }
    // Registry order.
    EXPECT_EQ(ids, (std::vector<std::string>{"oai-searchbot", "claude-searchbot", "perplexitybot",
                                             "meta-webindexer", "amzn-searchbot", "duckassistbot",
                                             "mistralai-index"}));
    // Compares addresses, not contents: both calls must give the same object, because a
    // ClassifiedAgent keeps a pointer to its entry.
    EXPECT_EQ(&AgentPageAccess::aiSearchAgents(), &AgentPageAccess::aiSearchAgents());
}

// A file counts when two things hold together: a group names Googlebot or an AI search agent, and
// a Disallow rule stands in a group that an AI search agent follows, its own or *. The first case
// lacks the name; the third and fifth lack the Disallow rule.
TEST(AgentPageAccess, ApplicableRobotsFiles) {
    struct Case {
        const char* name;
        const char* robots;
        bool applicable;
    };
    // The second case differs from the first by its Googlebot group alone. That group has no
    // Disallow rule, so what tips the answer is that a crawler is treated by name while * keeps AI
    // search agents out of /private/.
    const Case cases[] = {
        {"only a star group with a Disallow rule", "User-agent: *\nDisallow: /private/\n", false},
        {"the same with a Googlebot group",
         "User-agent: *\nDisallow: /private/\n\nUser-agent: Googlebot\nAllow: /\n", true},
        {"an AI-search agent with only Allow rules, no Disallow for it or *",
         "User-agent: PerplexityBot\nAllow: /\n\nUser-agent: bingbot\nDisallow: /\n", false},
        {"an AI-search agent disallowed in its own group",
         "User-agent: PerplexityBot\nDisallow: /x\n", true},
        {"Googlebot named, but only other crawlers disallowed",
         "User-agent: Googlebot\nDisallow: /\n\nUser-agent: bingbot\nDisallow: /\n", false},
        {"no groups", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CrawlFacts facts = testing::crawlFacts("https://a.example/", c.robots);
        EXPECT_EQ(AgentPageAccess::applicableRobotsURLs(facts),
                  c.applicable ? std::set<std::string>{"https://a.example/robots.txt"}
                               : std::set<std::string>{});
    }

    // Every parsed file counts, the primary one and those of other origins;
    // unparsed files never do.
    CrawlFacts facts =
        testing::crawlFacts("https://a.example/", "User-agent: *\nDisallow: /private/\n");
    // The primary file has a lone * group and doesn't count, as in the first case above, so the
    // expected URL has to come from the additional files.
    facts.additionalRobotsTxt = std::vector<RobotsTxtFact>{
        testing::robotsFact("https://b.example", "User-agent: Claude-SearchBot\nDisallow: /\n"),
        testing::robotsFact("https://c.example", RobotsTxtFact::Outcome::unreachable),
    };
    EXPECT_EQ(AgentPageAccess::applicableRobotsURLs(facts),
              (std::set<std::string>{"https://b.example/robots.txt"}));
}

TEST(AgentPageAccess, ClassifiesTheAgentsForOneURL) {
    // OAI-SearchBot has its own group and so ignores *, PerplexityBot and DuckAssistBot share one
    // group, and the remaining agents fall back to *.
    const RobotsTxt rules = RobotsTxt::fromText("User-agent: *\n"
                                                "Disallow: /private/\n"
                                                "\n"
                                                "User-agent: OAI-SearchBot\n"
                                                "Allow: /\n"
                                                "\n"
                                                "User-agent: PerplexityBot\n"
                                                "User-agent: DuckAssistBot\n"
                                                "Disallow: /\n");
    // /private/x matches the * group's Disallow: /private/, which refuses claude-searchbot,
    // meta-webindexer and mistralai-index, while the shared group refuses its two agents with
    // Disallow: /. The expected list interleaves both sources because it follows registry order,
    // not the order of the groups.
    auto split = AgentPageAccess::classify(rules, testing::url("https://a.example/private/x"));
    EXPECT_EQ(idsOf(split.disallowed),
              (std::vector<std::string>{"claude-searchbot", "perplexitybot", "meta-webindexer",
                                        "duckassistbot", "mistralai-index"}));
    EXPECT_EQ(idsOf(split.allowed), (std::vector<std::string>{"oai-searchbot"}));
    // Amazon's fallback to other search bots is only approximated by the * group.
    EXPECT_EQ(idsOf(split.undetermined), (std::vector<std::string>{"amzn-searchbot"}));
    // Being undetermined doesn't blank the verdict: it still carries the * group's answer, here a
    // refusal, which the detail text and the evidence report.
    EXPECT_FALSE(split.undetermined[0].verdict.allowed);

    // For the root URL the * rule no longer matches, so its followers leave the disallowed list
    // and the two agents of the shared group remain.
    split = AgentPageAccess::classify(rules, testing::url("https://a.example/"));
    EXPECT_EQ(idsOf(split.disallowed),
              (std::vector<std::string>{"perplexitybot", "duckassistbot"}));
    // The group is reported as the agent's own token in lower case, although DuckAssistBot comes
    // second in a group that starts with PerplexityBot.
    EXPECT_EQ(split.disallowed[1].verdict.group, "duckassistbot");
    EXPECT_EQ(split.disallowed[1].verdict.match, AgentGroupMatch::own);

    // The rules selected once give what the whole file gives, URL by URL.
    const AgentPageAccess::SelectedRules selected(rules);
    // The pages cover a path outside the * rule, the rule's prefix exactly, a longer path with a
    // query, and the address of robots.txt itself. One SelectedRules object serves the whole loop,
    // as it would for the pages of a crawl.
    for (const char* page : {"https://a.example/", "https://a.example/private/",
                             "https://a.example/private/x?y=1", "https://a.example/robots.txt"}) {
        SCOPED_TRACE(page);
        const URL url = testing::url(page);
        EXPECT_EQ(selected.classify(url), AgentPageAccess::classify(rules, url));
        EXPECT_EQ(selected.googlebotVerdict(url), rules.verdict(url, SearchCrawler::googlebot));
    }
}

TEST(AgentPageAccess, AgentClauses) {
    // The slash and 139 letters make a pattern of 140 characters; with the 10 of "Disallow: " the
    // rule text has 150.
    const std::string longPattern = "/" + std::string(139, 'a');
    struct Case {
        const char* name;
        Classified agent;
        std::string expected;
    };
    // Missing parts drop out with their punctuation: without a line the brackets hold just the
    // group, and without rule and group the name and operator stand alone. The 150-character rule
    // is cut to its first 99 characters plus an ellipsis, so 100 characters stand between the
    // backticks.
    const Case cases[] = {
        {"a rule with its line and group",
         classified("perplexitybot", false, Rule{.allow = false, .pattern = "/", .line = 4},
                    "perplexitybot", AgentGroupMatch::own),
         "PerplexityBot (Perplexity): `Disallow: /` (line 4, User-agent: perplexitybot)"},
        {"a rule without a line",
         classified("oai-searchbot", false, Rule{.allow = false, .pattern = "/x", .line = {}}, "*",
                    AgentGroupMatch::star),
         "OAI-SearchBot (OpenAI): `Disallow: /x` (User-agent: *)"},
        {"no rule, no group",
         classified("duckassistbot", true, std::nullopt, std::nullopt, AgentGroupMatch::none),
         "DuckAssistBot (DuckDuckGo)"},
        {"a rule text of 150 characters",
         classified("meta-webindexer", false,
                    Rule{.allow = false, .pattern = longPattern, .line = 2}, "*",
                    AgentGroupMatch::star),
         "meta-webindexer (Meta): `" + ("Disallow: " + longPattern).substr(0, 99) +
             "\u2026` (line 2, User-agent: *)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentPageAccess::agentClause(*c.agent.entry, c.agent.verdict), c.expected);
    }
}

// The counts in the text follow from the lengths of the three lists. Undetermined agents belong to
// the total but not to the refusals, so one disallowed and one undetermined agent read as "1 of
// 2". When the disallowed list makes up the whole total, the wording becomes "all 3".
TEST(AgentPageAccess, Details) {
    const Rule all{.allow = false, .pattern = "/", .line = 3};
    const auto own = [&](std::string_view id, std::string group) {
        return classified(id, false, all, std::move(group), AgentGroupMatch::own);
    };
    const Classified oai = own("oai-searchbot", "oai-searchbot");
    const Classified claude = own("claude-searchbot", "claude-searchbot");
    const Classified perplexity = own("perplexitybot", "perplexitybot");
    const Classified duck =
        classified("duckassistbot", true, std::nullopt, "*", AgentGroupMatch::star);
    // The two Amzn-SearchBot variants differ in what the * group answers, which selects the ending
    // of the sentence about the fallback.
    const Classified amazonAllowed =
        classified("amzn-searchbot", true, std::nullopt, "*", AgentGroupMatch::star, false);
    const Classified amazonRefused =
        classified("amzn-searchbot", false, Rule{.allow = false, .pattern = "/x", .line = 9}, "*",
                   AgentGroupMatch::star, false);
    const std::string tail = " This is what robots.txt asks, not what the agents do.";
    // Starts with a space because it follows a finished sentence, and stops before the verb so
    // that the two cases using it can add their own ending.
    const std::string amazon =
        " Amzn-SearchBot (Amazon) has no group of its own, and Amazon documents a fallback to "
        "other search bots' rules that can't be computed exactly; the * group ";

    struct Case {
        const char* name;
        std::vector<Classified> disallowed, allowed, undetermined;
        std::string expected;
    };
    // The last case fills the three lists with one agent each and so fixes the order of the
    // sentences: refusals, agents not asked to stay away, the undetermined agent, then the closing
    // remark.
    const Case cases[] = {
        {"three disallowed and nothing else",
         {oai, claude, perplexity},
         {},
         {},
         "robots.txt asks all 3 documented AI search agents not to crawl this page, while "
         "Googlebot may crawl it. OAI-SearchBot (OpenAI): `Disallow: /` (line 3, User-agent: "
         "oai-searchbot); Claude-SearchBot (Anthropic): `Disallow: /` (line 3, User-agent: "
         "claude-searchbot); PerplexityBot (Perplexity): `Disallow: /` (line 3, User-agent: "
         "perplexitybot)." +
             tail},
        {"two disallowed, one allowed",
         {oai, claude},
         {duck},
         {},
         "robots.txt asks 2 of 3 documented AI search agents not to crawl this page, while "
         "Googlebot may crawl it. OAI-SearchBot (OpenAI): `Disallow: /` (line 3, User-agent: "
         "oai-searchbot); Claude-SearchBot (Anthropic): `Disallow: /` (line 3, User-agent: "
         "claude-searchbot). Not asked to stay away: DuckAssistBot (DuckDuckGo)." +
             tail},
        {"an undetermined agent the * group lets in",
         {perplexity},
         {},
         {amazonAllowed},
         "robots.txt asks 1 of 2 documented AI search agents not to crawl this page, while "
         "Googlebot may crawl it. PerplexityBot (Perplexity): `Disallow: /` (line 3, User-agent: "
         "perplexitybot)." +
             amazon + "doesn't ask it to stay away." + tail},
        {"an undetermined agent the * group keeps out, beside an allowed one",
         {perplexity},
         {duck},
         {amazonRefused},
         "robots.txt asks 1 of 3 documented AI search agents not to crawl this page, while "
         "Googlebot may crawl it. PerplexityBot (Perplexity): `Disallow: /` (line 3, User-agent: "
         "perplexitybot). Not asked to stay away: DuckAssistBot (DuckDuckGo)." +
             amazon + "would ask it to stay away." + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AgentPageAccess::detail(c.disallowed, c.allowed, c.undetermined), c.expected);
    }
}

// An empty list gives no item at all, not an item with no records. The Googlebot verdict, the two
// counts, the robots.txt URL and the registry date stay whatever the lists hold.
TEST(AgentPageAccess, EvidenceLeavesOutEmptyLists) {
    // Allowed by the * group without a matching rule, so the evidence must show the rule's text
    // and line as null and still name the group.
    const RobotsVerdict googlebot{.crawler = SearchCrawler::googlebot,
                                  .allowed = true,
                                  .rule = std::nullopt,
                                  .group = "*",
                                  .robotsURL = "https://a.example/robots.txt",
                                  .unreachable = false};
    const Classified perplexity =
        classified("perplexitybot", false, Rule{.allow = false, .pattern = "/", .line = 4},
                   "perplexitybot", AgentGroupMatch::own);
    const Classified amazon =
        classified("amzn-searchbot", true, std::nullopt, "*", AgentGroupMatch::star, false);
    // The undetermined record has one field more than the disallowed one, star_allowed, since its
    // list doesn't tell which way the * group answers. The agent count is 2, one from each filled
    // list, while the count of refusals stays 1.
    EXPECT_EQ(itemsText(AgentPageAccess::evidence({perplexity}, {}, {amazon}, googlebot)),
              itemsText({
                  robotsTxtEvidence("disallowed_agents",
                                    "AI search agents robots.txt asks not to crawl this page",
                                    Role::observed,
                                    Value::records({{{"agent_id", Scalar::text("perplexitybot")},
                                                     {"agent_name", Scalar::text("PerplexityBot")},
                                                     {"operator", Scalar::text("Perplexity")},
                                                     {"group", Scalar::text("perplexitybot")},
                                                     {"group_match", Scalar::text("own")},
                                                     {"rule", Scalar::text("Disallow: /")},
                                                     {"line", Scalar::integer(4)}}})),
                  robotsTxtEvidence(
                      "undetermined_agents",
                      "AI search agents whose documented fallback can't be computed (the * group's "
                      "answer)",
                      Role::observed,
                      Value::records({{{"agent_id", Scalar::text("amzn-searchbot")},
                                       {"agent_name", Scalar::text("Amzn-SearchBot")},
                                       {"operator", Scalar::text("Amazon")},
                                       {"group", Scalar::text("*")},
                                       {"group_match", Scalar::text("star")},
                                       {"rule", Scalar::null()},
                                       {"line", Scalar::null()},
                                       {"star_allowed", Scalar::boolean(true)}}})),
                  robotsTxtEvidence("googlebot_verdict", "Googlebot's verdict for this page",
                                    Role::observed,
                                    Value::records({{{"group", Scalar::text("*")},
                                                     {"text", Scalar::null()},
                                                     {"line", Scalar::null()},
                                                     {"allowed", Scalar::boolean(true)}}})),
                  robotsTxtEvidence("disallowed_count", "Asked not to crawl this page",
                                    Role::measured, Value::integer(1), EvidenceUnit::items),
                  robotsTxtEvidence("agent_count", "Documented AI search agents", Role::measured,
                                    Value::integer(2), EvidenceUnit::items),
                  EvidenceItem::make("robots_url", "robots.txt", Role::reference, Origin::url,
                                     Value::url("https://a.example/robots.txt")),
                  testing::registryDateItem(),
              }));
    EXPECT_EQ(
        keysOf(AgentPageAccess::evidence({perplexity}, {}, {}, googlebot)),
        (std::vector<std::string>{"disallowed_agents", "googlebot_verdict", "disallowed_count",
                                  "agent_count", "robots_url", "agent_registry_date"}));
}

} // namespace
} // namespace vantorel
