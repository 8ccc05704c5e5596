#include <Tests/VantorelCore/Agents/AgentVerdictFixtures.h>
#include <VantorelCore/Agents/AgentFactVerdict.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::agent;
using testing::fact;
using testing::gptbotPrivate;
using testing::parsedFact;

URL url(std::string_view text) {
    auto parsed = URL::parse(text);
    EXPECT_TRUE(parsed) << text;
    return *parsed;
}

// What a verdict says, with the deciding rule by its text and line.
struct VerdictView {
    bool allowed = true;
    std::optional<std::string> group;
    AgentGroupMatch match = AgentGroupMatch::none;
    bool isExact = true;
    std::optional<std::string> rule; // "Disallow: /private@4"
    bool operator==(const VerdictView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const VerdictView& view) {
    return out << (view.allowed ? "allowed" : "disallowed") << " group=" << view.group.value_or("-")
               << " match=" << rawValue(view.match) << " exact=" << view.isExact
               << " rule=" << view.rule.value_or("-");
}

VerdictView view(const AgentRobotsVerdict& verdict) {
    std::optional<std::string> rule;
    if (verdict.rule)
        rule = verdict.rule->text() + "@" + std::to_string(verdict.rule->line.value_or(0));
    return {verdict.allowed, verdict.group, verdict.match, verdict.isExact, rule};
}

const std::string googlebotAndStar = "User-agent: Googlebot\n"
                                     "Disallow: /private\n"
                                     "\n"
                                     "User-agent: *\n"
                                     "Disallow: /\n";

struct VerdictCase {
    std::string name;
    std::string robots;
    std::string agentID;
    std::string url;
    VerdictView expected;
};

TEST(AgentRobotsVerdict, SelectsOwnFallbackAndStarGroups) {
    using M = AgentGroupMatch;
    const std::vector<VerdictCase> cases{
        {"Applebot follows Googlebot's group",
         googlebotAndStar,
         "applebot",
         "https://example.com/private/x",
         {false, "googlebot", M::documentedFallback, true, "Disallow: /private@2"}},
        {"the fallback group's rules decide alone",
         googlebotAndStar,
         "applebot",
         "https://example.com/public",
         {true, "googlebot", M::documentedFallback, true}},
        {"Applebot's own group wins after the fallback group",
         googlebotAndStar + "\nUser-agent: Applebot\nAllow: /\n",
         "applebot",
         "https://example.com/private/x",
         {true, "applebot", M::own, true, "Allow: /@8"}},
        {"Applebot's own group wins before the fallback group",
         "User-agent: applebot\nAllow: /\n\n" + googlebotAndStar,
         "applebot",
         "https://example.com/private/x",
         {true, "applebot", M::own, true, "Allow: /@2"}},
        {"an own group without rules still selects",
         googlebotAndStar + "\nUser-agent: Applebot\n",
         "applebot",
         "https://example.com/private/x",
         {true, "applebot", M::own, true}},
        {"consecutive User-agent lines share one group",
         "User-agent: Applebot\n\n" + googlebotAndStar,
         "applebot",
         "https://example.com/private/x",
         {false, "applebot", M::own, true, "Disallow: /private@4"}},
        {"another crawler's fallback token is not a fallback",
         googlebotAndStar,
         "gptbot",
         "https://example.com/public",
         {false, "*", M::star, true, "Disallow: /@5"}},
        {"Amzn-SearchBot under the star group is approximate",
         "User-agent: *\nDisallow: /a\n",
         "amzn-searchbot",
         "https://example.com/a/b",
         {false, "*", M::star, false, "Disallow: /a@2"}},
        {"Amzn-SearchBot in its own group is exact",
         "User-agent: *\nDisallow: /a\n\nUser-agent: Amzn-SearchBot\nDisallow: /b\n",
         "amzn-searchbot",
         "https://example.com/a/b",
         {true, "amzn-searchbot", M::own, true}},
        {"no group at all",
         "Sitemap: https://example.com/sitemap.xml\n",
         "amzn-searchbot",
         "https://example.com/a",
         {true, std::nullopt, M::none, true}},
        {"groups for others only",
         "User-agent: GPTBot\nDisallow: /\n",
         "claudebot",
         "https://example.com/",
         {true, std::nullopt, M::none, true}},
        {"tokens compare lower-cased",
         "User-agent: GPTBOT/1.3\nDisallow: /x\n",
         "gptbot",
         "https://example.com/x",
         {false, "gptbot", M::own, true, "Disallow: /x@2"}},
        {"groups naming the agent merge",
         "User-agent: GPTBot\nDisallow: /a\n\nUser-agent: *\nDisallow: /b\n\n"
         "User-agent: GPTBot\nAllow: /a/open\n",
         "gptbot",
         "https://example.com/a/open/1",
         {true, "gptbot", M::own, true, "Allow: /a/open@8"}},
        {"Googlebot-News is another token than Googlebot",
         "User-agent: Googlebot-News\nDisallow: /\n\nUser-agent: *\nAllow: /\n",
         "googlebot",
         "https://example.com/",
         {true, "*", M::star, true, "Allow: /@5"}},
        {"Applebot-Extended's group does not reach Applebot",
         "User-agent: Applebot-Extended\nDisallow: /\n",
         "applebot",
         "https://example.com/",
         {true, std::nullopt, M::none, true}},
        {"the longest pattern wins, Allow on a tie",
         "User-agent: ClaudeBot\nDisallow: /docs\nAllow: /docs\n",
         "claudebot",
         "https://example.com/docs/1",
         {true, "claudebot", M::own, true, "Allow: /docs@3"}},
        {"robots.txt itself is always allowed",
         "User-agent: *\nDisallow: /\n",
         "ccbot",
         "https://example.com/robots.txt",
         {true, "*", M::star, true}},
        {"robots.txt with a query is judged by the rules",
         "User-agent: *\nDisallow: /\n",
         "ccbot",
         "https://example.com/robots.txt?x=1",
         {false, "*", M::star, true, "Disallow: /@2"}},
        {"a control token has verdicts too",
         "User-agent: Google-Extended\nDisallow: /\n",
         "google-extended",
         "https://example.com/a",
         {false, "google-extended", M::own, true, "Disallow: /@2"}},
    };
    for (const auto& c : cases) {
        const auto robots = RobotsTxt::fromText(c.robots);
        const auto verdict = agentVerdict(robots, url(c.url), agent(c.agentID));
        ASSERT_TRUE(verdict) << c.name;
        EXPECT_EQ(verdict->agentID, c.agentID) << c.name;
        EXPECT_EQ(view(*verdict), c.expected) << c.name;
    }
}

TEST(AgentRobotsVerdict, AgentsWithoutRobotsTokenGetNone) {
    const auto robots = RobotsTxt::fromText("User-agent: *\nDisallow: /\n\n"
                                            "User-agent: Claude-Agent\nDisallow: /\n");
    for (const char* id :
         {"claude-agent", "google-agent", "google-gemininotebook", "googlemessages"}) {
        EXPECT_FALSE(agentVerdict(robots, url("https://example.com/"), agent(id))) << id;
        EXPECT_FALSE(disallowEverythingRule(robots, agent(id))) << id;
        EXPECT_FALSE(hasDisallowRules(robots, agent(id))) << id;
        EXPECT_FALSE(AgentFactVerdict::make(parsedFact("User-agent: *\nDisallow: /\n"),
                                            url("https://example.com/"), agent(id)))
            << id;
        EXPECT_FALSE(AgentFactVerdict::make(fact(RobotsTxtFact::Outcome::unavailable, 404),
                                            url("https://example.com/"), agent(id)))
            << id;
    }
}

TEST(AgentRobotsVerdict, DisallowEverythingRuleFollowsGroupSelection) {
    struct Case {
        std::string robots;
        std::string agentID;
        std::optional<std::string> group;
    };
    const std::vector<Case> cases{
        {"User-agent: GPTBot\nDisallow: /\n", "gptbot", "gptbot"},
        {"User-agent: GPTBot\nDisallow: /\nAllow: /public\n", "gptbot", std::nullopt},
        {"User-agent: GPTBot\nDisallow: /*\n", "gptbot", "gptbot"},
        {"User-agent: GPTBot\nDisallow: /private\n", "gptbot", std::nullopt},
        {"User-agent: Googlebot\nDisallow: /\n", "applebot", "googlebot"},
        {"User-agent: Googlebot\nDisallow: /\n\nUser-agent: Applebot\nDisallow: /x\n", "applebot",
         std::nullopt},
        {"User-agent: *\nDisallow: /\n", "ccbot", "*"},
        {"User-agent: *\nDisallow: /\n\nUser-agent: CCBot\nAllow: /\n", "ccbot", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto rule = disallowEverythingRule(RobotsTxt::fromText(c.robots), agent(c.agentID));
        EXPECT_EQ(rule ? std::optional(rule->group) : std::nullopt, c.group) << c.robots;
    }
}

TEST(NamedUserAgents, ListsRegistryAgentsAndUnlistedTokensOnce) {
    const auto robots =
        RobotsTxt::fromText("User-agent: *\nDisallow: /x\n\n"
                            "User-agent: GPTBot\nUser-agent: SomeBot\nDisallow: /\n\n"
                            "User-agent: gptbot\nUser-agent: somebot/2.0\n"
                            "User-agent: Googlebot\nUser-agent: OtherBot\n"
                            "Disallow: /y\n");
    const auto named = namedUserAgents(robots);
    std::vector<std::string> listed;
    for (const auto& entry : named.listed)
        listed.push_back(entry.id);
    // Googlebot names only the Googlebot entry, not Applebot whose fallback it is.
    EXPECT_EQ(listed, (std::vector<std::string>{"gptbot", "googlebot"}));
    EXPECT_EQ(named.unlisted, (std::vector<std::string>{"somebot", "otherbot"}));
    EXPECT_EQ(namedUserAgents(RobotsTxt::fromText("")), NamedUserAgents{});
}

TEST(NamedUserAgents, StaysFastOnManyDistinctAgents) {
    std::string robots;
    for (int i = 0; i < 40000; ++i)
        robots += "User-agent: bot-" + std::to_string(i % 20000) + "x\n";
    robots += "Disallow: /\n";
    const auto named = namedUserAgents(RobotsTxt::fromText(robots));
    EXPECT_TRUE(named.listed.empty());
    // Digits end a product token, so "bot-17x" reads as "bot-".
    EXPECT_EQ(named.unlisted, std::vector<std::string>{"bot-"});
}

struct FactVerdictView {
    bool hasVerdict = false;
    bool unreachable = false;
    bool missing = false;
    bool operator==(const FactVerdictView&) const = default;
};

TEST(AgentFactVerdict, ReflectsTheRobotsTxtOutcome) {
    const URL page = url("https://example.com/page");
    const auto viewOf = [](const std::optional<AgentFactVerdict>& v) {
        return FactVerdictView{v->verdict.has_value(), v->unreachable, v->missing};
    };
    const auto parsed =
        AgentFactVerdict::make(parsedFact("User-agent: *\nAllow: /\n"), page, agent("gptbot"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(viewOf(parsed), (FactVerdictView{true, false, false}));
    EXPECT_EQ(parsed->robotsURL, "https://example.com/robots.txt");

    const auto missing = AgentFactVerdict::make(fact(RobotsTxtFact::Outcome::unavailable, 404),
                                                page, agent("gptbot"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(viewOf(missing), (FactVerdictView{false, false, true}));

    const auto unreachable = AgentFactVerdict::make(fact(RobotsTxtFact::Outcome::unreachable, 503),
                                                    page, agent("gptbot"));
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(viewOf(unreachable), (FactVerdictView{false, true, false}));

    EXPECT_FALSE(
        AgentFactVerdict::make(fact(RobotsTxtFact::Outcome::parsed, 200), page, agent("gptbot")));
}

TEST(AgentFactVerdict, ExplainsTheAnswer) {
    const URL privatePage = url("https://example.com/private/report");
    const URL publicPage = url("https://example.com/public");
    const auto explain = [](const RobotsTxtFact& robots, const URL& page, std::string_view id) {
        const AgentEntry entry = *AgentRegistry::entry(id);
        return AgentFactVerdict::make(robots, page, entry)->explanation(entry);
    };
    const RobotsTxtFact gptbotFact = parsedFact("User-agent: *\nAllow: /\n\n"
                                                "User-agent: GPTBot\nDisallow: /private\n");
    EXPECT_EQ(explain(parsedFact(gptbotPrivate), privatePage, "gptbot"),
              "robots.txt asks GPTBot not to crawl this URL: `Disallow: /private` (line 5, "
              "User-agent: gptbot)");
    EXPECT_EQ(explain(gptbotFact, publicPage, "gptbot"),
              "robots.txt doesn't ask GPTBot to stay away from this URL (no rule matches, "
              "User-agent: gptbot)");
    EXPECT_EQ(explain(gptbotFact, publicPage, "claudebot"),
              "robots.txt allows ClaudeBot to crawl this URL: `Allow: /` (line 2, User-agent: *)");
    EXPECT_EQ(explain(parsedFact("User-agent: *\nDisallow: /x\n"), publicPage, "google-extended"),
              "robots.txt doesn't ask Google-Extended to stay away from this URL (no rule "
              "matches, User-agent: *). Google-Extended is a control token: it sends no requests "
              "and governs how content fetched by Google's other crawlers may be used");
    EXPECT_EQ(explain(parsedFact(""), publicPage, "perplexitybot"),
              "robots.txt doesn't ask PerplexityBot to stay away from this URL (no rule matches)");

    const std::string fallback = "; Amazon documents a fallback to other search bots' rules that "
                                 "can't be computed exactly";
    const RobotsTxtFact star = parsedFact("User-agent: *\nDisallow: /private\nAllow: /p\n");
    EXPECT_EQ(explain(star, privatePage, "amzn-searchbot"),
              "robots.txt asks Amzn-SearchBot not to crawl this URL: `Disallow: /private` (line "
              "2, User-agent: *)" +
                  fallback);
    EXPECT_EQ(explain(star, url("https://example.com/public"), "amzn-searchbot"),
              "robots.txt allows Amzn-SearchBot to crawl this URL: `Allow: /p` (line 3, "
              "User-agent: *)" +
                  fallback);
    EXPECT_EQ(explain(star, url("https://example.com/other"), "amzn-searchbot"),
              "robots.txt doesn't ask Amzn-SearchBot to stay away from this URL (no rule "
              "matches, User-agent: *)" +
                  fallback);

    EXPECT_EQ(explain(fact(RobotsTxtFact::Outcome::unavailable, 404), publicPage, "gptbot"),
              "No robots.txt rules apply to GPTBot (https://example.com/robots.txt is missing)");
    EXPECT_EQ(
        explain(fact(RobotsTxtFact::Outcome::unreachable, 503), publicPage, "applebot-extended"),
        "https://example.com/robots.txt is unreachable, so what it asks of "
        "Applebot-Extended is unknown. Applebot-Extended is a control token: it sends no "
        "requests and governs how content fetched by Apple's other crawlers may be used");
}

TEST(AgentFactVerdict, ExplainsADisallowWithoutRule) {
    // Only a verdict built by hand can disallow without a deciding rule.
    const AgentFactVerdict verdict{.verdict = AgentRobotsVerdict{.agentID = "gptbot",
                                                                 .allowed = false,
                                                                 .group = "gptbot",
                                                                 .match = AgentGroupMatch::own},
                                   .robotsURL = "https://example.com/robots.txt"};
    EXPECT_EQ(verdict.explanation(agent("gptbot")),
              "robots.txt asks GPTBot not to crawl this URL (User-agent: gptbot)");
}

TEST(AgentFactVerdict, SummaryLines) {
    const URL privatePage = url("https://example.com/private/report");
    const auto line = [](const RobotsTxtFact& robots, const URL& page, std::string_view id) {
        const AgentEntry entry = *AgentRegistry::entry(id);
        return AgentFactVerdict::make(robots, page, entry)->summaryLine(entry);
    };
    EXPECT_EQ(line(parsedFact(gptbotPrivate), privatePage, "gptbot"),
              "GPTBot (OpenAI): asked not to crawl, \"Disallow: /private\", line 5, User-agent: "
              "gptbot");
    EXPECT_EQ(line(parsedFact("User-agent: *\nDisallow: /x\n"), privatePage, "amzn-searchbot"),
              "Amzn-SearchBot (Amazon): allowed, User-agent: * (approximate)");
    EXPECT_EQ(line(parsedFact("User-agent: Google-Extended\nDisallow: /\n"), privatePage,
                   "google-extended"),
              "Google-Extended (Google): content opted out, \"Disallow: /\", line 2, User-agent: "
              "google-extended (control token, sends no requests)");
    EXPECT_EQ(line(parsedFact(""), privatePage, "google-extended"),
              "Google-Extended (Google): content not opted out (control token, sends no "
              "requests)");
    EXPECT_EQ(line(parsedFact("User-agent: *\nDisallow: /private\n"), privatePage, "chatgpt-user"),
              "ChatGPT-User (OpenAI): asked not to crawl, \"Disallow: /private\", line 2, "
              "User-agent: * (OpenAI says robots.txt may not apply)");
    EXPECT_EQ(line(fact(RobotsTxtFact::Outcome::unreachable, 500), privatePage, "gptbot"),
              "GPTBot (OpenAI): unknown");
}

} // namespace
} // namespace vantorel
