/*
 * Checks how a page URL and an agent are turned into a robots.txt answer, at four levels: one
 * agent's verdict, the agents whose answer differs from the star group, the ids of disallowed
 * agents, and a readable summary. Each test builds a CrawlFacts in memory, with a primary
 * robots.txt fact and sometimes additional ones, and passes it in with a URL. The fact is chosen
 * by the URL's origin, so host and scheme both have to match. Several cases pin the difference
 * between no answer, a missing file and a real verdict.
 */
#include <Tests/VantorelCore/Agents/AgentVerdictFixtures.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/CrawlFacts/AgentURLVerdicts.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::agent;
using testing::fact;
using testing::gptbotPrivate;
using testing::parsedFact;

// The additional list is assigned only when it has entries, so by default the optional member
// stays absent instead of holding an empty vector.
CrawlFacts crawlFacts(std::optional<RobotsTxtFact> primary,
                      std::vector<RobotsTxtFact> additional = {}) {
    CrawlFacts facts;
    facts.robotsTxt = std::move(primary);
    if (!additional.empty())
        facts.additionalRobotsTxt = std::move(additional);
    return facts;
}

TEST(AgentURLVerdicts, FactVerdictsLookUpTheOriginsRobotsTxt) {
    // A second origin with a 404 file, so the lookup has to pick between two facts with different
    // outcomes.
    RobotsTxtFact other = fact(RobotsTxtFact::Outcome::unavailable, 404);
    other.url = "https://cdn.example.com/robots.txt";
    const CrawlFacts facts = crawlFacts(parsedFact(gptbotPrivate), {other});

    const auto primary = agentFactVerdict(facts, "https://example.com/private/1", agent("gptbot"));
    ASSERT_TRUE(primary && primary->verdict);
    EXPECT_FALSE(primary->verdict->allowed);
    EXPECT_EQ(primary->robotsURL, "https://example.com/robots.txt");

    const auto additional = agentFactVerdict(facts, "https://cdn.example.com/a", agent("gptbot"));
    // A 404 still gives a result that names the robots.txt URL, but with missing set and no inner
    // verdict. Callers must test verdict before reading it.
    ASSERT_TRUE(additional);
    EXPECT_TRUE(additional->missing);
    EXPECT_FALSE(additional->verdict);
    EXPECT_EQ(additional->robotsURL, "https://cdn.example.com/robots.txt");

    // No result at all, unlike the 404 above: an origin without a fact, http where the fact is
    // https, text that is no URL, another agent on the known origin, and empty facts.
    EXPECT_FALSE(agentFactVerdict(facts, "https://elsewhere.example/", agent("gptbot")));
    EXPECT_FALSE(agentFactVerdict(facts, "http://example.com/", agent("gptbot")));
    EXPECT_FALSE(agentFactVerdict(facts, "not a url", agent("gptbot")));
    EXPECT_FALSE(agentFactVerdict(facts, "https://example.com/", agent("claude-agent")));
    EXPECT_FALSE(agentFactVerdict(CrawlFacts{}, "https://example.com/", agent("gptbot")));
}

TEST(AgentURLVerdicts, ListOnlyAgentsThatDifferFromStar) {
    // Keeps the order of the returned pairs, so the comparisons below also pin that order.
    const auto ids = [](const std::vector<std::pair<AgentEntry, AgentFactVerdict>>& pairs) {
        std::vector<std::string> result;
        for (const auto& [entry, verdict] : pairs)
            result.push_back(entry.id);
        return result;
    };
    // The path is disallowed here, yet the list is empty because the star group decides for
    // everyone.
    const auto noOwnGroups = crawlFacts(parsedFact("User-agent: *\nDisallow: /private\n"));
    EXPECT_TRUE(agentRobotsVerdicts(noOwnGroups, "https://example.com/private/1").empty());

    const auto gptbot = crawlFacts(parsedFact(gptbotPrivate));
    EXPECT_EQ(ids(agentRobotsVerdicts(gptbot, "https://example.com/private/1")),
              std::vector<std::string>{"gptbot"});
    EXPECT_TRUE(agentRobotsVerdicts(gptbot, "https://example.com/public").empty());

    // GPTBot has its own group, but its answer equals the star group's. The answers are compared,
    // not the mere presence of a group.
    const auto sameAsStar = crawlFacts(parsedFact(
        "User-agent: *\nDisallow: /private\n\nUser-agent: GPTBot\nDisallow: /private\n"));
    EXPECT_TRUE(agentRobotsVerdicts(sameAsStar, "https://example.com/private/1").empty());

    // Applebot follows Googlebot's stricter group.
    const auto googlebot =
        crawlFacts(parsedFact("User-agent: *\nAllow: /\n\nUser-agent: Googlebot\nDisallow: /g\n"));
    EXPECT_EQ(ids(agentRobotsVerdicts(googlebot, "https://example.com/g")),
              (std::vector<std::string>{"googlebot", "applebot"}));

    const auto missing = crawlFacts(fact(RobotsTxtFact::Outcome::unavailable, 404));
    EXPECT_TRUE(agentRobotsVerdicts(missing, "https://example.com/").empty());
    EXPECT_TRUE(agentRobotsVerdicts(CrawlFacts{}, "https://example.com/").empty());
    EXPECT_TRUE(agentRobotsVerdicts(gptbot, "::").empty());
}

TEST(AgentURLVerdicts, DisallowedAgentIDs) {
    const auto robots =
        crawlFacts(parsedFact("User-agent: *\nAllow: /\n\nUser-agent: GPTBot\nUser-agent: CCBot\n"
                              "Disallow: /private\n\nUser-agent: Google-Extended\nDisallow: /\n"));
    // CCBot comes before Google-Extended in the text but after it in the result, so the order does
    // not follow the file.
    EXPECT_EQ(disallowedAgentIDs(robots, "https://example.com/private/x"),
              (std::vector<std::string>{"gptbot", "google-extended", "ccbot"}));
    EXPECT_EQ(disallowedAgentIDs(robots, "https://example.com/open"),
              std::vector<std::string>{"google-extended"});

    // Built from the registry, so the expectation follows its entries and their order when agents
    // are added.
    std::vector<std::string> everyTokenedAgent;
    for (const auto& entry : AgentRegistry::entries()) {
        if (entry.hasRobotsToken())
            everyTokenedAgent.push_back(entry.id);
    }
    const auto closed = crawlFacts(parsedFact("User-agent: *\nDisallow: /\n"));
    EXPECT_EQ(disallowedAgentIDs(closed, "https://example.com/"), everyTokenedAgent);

    // An unreachable file lists nobody, although CrawlFacts::robotsVerdict reports a 503 file as
    // not allowed.
    const auto unreachable = crawlFacts(fact(RobotsTxtFact::Outcome::unreachable, 503));
    EXPECT_TRUE(disallowedAgentIDs(unreachable, "https://example.com/").empty());
    EXPECT_TRUE(disallowedAgentIDs(closed, "https://other.example/").empty());
    EXPECT_TRUE(disallowedAgentIDs(closed, "").empty());
}

TEST(AgentURLVerdicts, Summary) {
    const auto gptbot = crawlFacts(parsedFact(gptbotPrivate));
    EXPECT_EQ(agentRobotsSummary(gptbot, "https://example.com/private/1"),
              "GPTBot (OpenAI): asked not to crawl, \"Disallow: /private\", line 5, User-agent: "
              "gptbot");
    EXPECT_EQ(agentRobotsSummary(gptbot, "https://example.com/public"),
              "Every listed agent with a robots.txt token gets the same answer as User-agent: *");

    const auto two =
        crawlFacts(parsedFact("User-agent: GPTBot\nUser-agent: ClaudeBot\nDisallow: /\n"));
    EXPECT_EQ(agentRobotsSummary(two, "https://example.com/"),
              "GPTBot (OpenAI): asked not to crawl, \"Disallow: /\", line 3, User-agent: gptbot\n"
              "ClaudeBot (Anthropic): asked not to crawl, \"Disallow: /\", line 3, User-agent: "
              "claudebot");

    // Not the every-agent sentence where no parsed robots.txt says anything.
    const auto missing = crawlFacts(fact(RobotsTxtFact::Outcome::unavailable, 404));
    // No value, rather than an empty string, when there is no parsed file for the URL's origin.
    EXPECT_FALSE(agentRobotsSummary(missing, "https://example.com/"));
    EXPECT_FALSE(agentRobotsSummary(CrawlFacts{}, "https://example.com/"));
    EXPECT_FALSE(agentRobotsSummary(gptbot, "https://other.example/"));
}

} // namespace
} // namespace vantorel
