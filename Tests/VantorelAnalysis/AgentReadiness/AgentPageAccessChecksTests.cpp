/*
 * Runs two robots.txt checks on made-up sites and compares their findings word for word. The page
 * check takes crawl facts and pages and reports pages that Googlebot may crawl but AI search
 * agents are asked to leave alone. The training check takes a report made from the robots.txt fact
 * and start URL and reports a policy that opts out some training agents and not others. The
 * wrappers pageAccess and trainingOptOut assert what their findings have in common, so the tests
 * look at codes, URLs, details and evidence. Line numbers in the expected texts refer to lines of
 * the robots.txt strings.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/AgentReadiness/AgentEvidenceFixtures.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccess.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Text/JoinedText.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsOf;
using testing::itemsText;
using testing::robotsTxtEvidence;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// Lines:                               1
constexpr const char* siteRobots = "User-agent: *\n"
                                   "Allow: /\n"
                                   "\n"
                                   "User-agent: Googlebot\n" // 4
                                   "Allow: /\n"
                                   "Disallow: /internal/\n"
                                   "\n"
                                   "User-agent: OAI-SearchBot\n" // 8
                                   "User-agent: PerplexityBot\n"
                                   "Disallow: /private/\n" // 10
                                   "\n"
                                   "User-agent: Claude-SearchBot\n"
                                   "Disallow: /\n"; // 13

// Wraps the page check so that the shared properties are tested on each finding of each call. The
// expectations don't abort, so the findings still reach the caller, and an empty result passes
// through with nothing to compare.
std::vector<Finding> pageAccess(const CrawlFacts& facts, const std::vector<PageSnapshot>& pages,
                                const AnalyzerConfiguration& configuration = {}) {
    const auto findings = checkAgentPageAccess(facts, pages, configuration);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.severity, Severity::warning);
        EXPECT_EQ(finding.subject, "");
        EXPECT_FALSE(finding.source);
    }
    return findings;
}

// Group, rule and line are scalars so that they can be null. An agent whose own group has no rule
// matching the page keeps its group, but rule and line are both null.
EvidenceRecord verdictRecord(std::string id, std::string name, std::string op, Scalar group,
                             std::string match, Scalar rule, Scalar line) {
    return {{"agent_id", Scalar::text(std::move(id))},
            {"agent_name", Scalar::text(std::move(name))},
            {"operator", Scalar::text(std::move(op))},
            {"group", group},
            {"group_match", Scalar::text(std::move(match))},
            {"rule", rule},
            {"line", line}};
}

EvidenceRecord starAllowed(std::string id, std::string name, std::string op) {
    return verdictRecord(std::move(id), std::move(name), std::move(op), Scalar::text("*"), "star",
                         Scalar::text("Allow: /"), Scalar::integer(2));
}

// Ten pages go in and two findings come out, for the home page and /private/report. The other
// eight are each left out for a reason of their own, although the file's rules would keep at least
// Claude-SearchBot away from the seven on a.example.
TEST(AgentPageAccessChecks, ASiteThatKeepsSomeAISearchAgentsOut) {
    const CrawlFacts facts = testing::crawlFacts("https://a.example/", siteRobots);
    PageSnapshot noindex = testing::htmlPage("https://a.example/private/draft");
    noindex.robotsHeaders = {"noindex"};
    // Apart from the two reported pages, each entry varies one thing: a path closed to Googlebot,
    // a noindex header, a redirect, a 404 status, a PDF, an unknown content type, a canonical
    // pointing elsewhere, and another host. Most sit under /private/, where three agents are
    // disallowed, so only that difference can explain the missing finding.
    const std::vector<PageSnapshot> pages{
        testing::htmlPage("https://a.example/"),
        testing::htmlPage("https://a.example/private/report"),
        testing::htmlPage("https://a.example/internal/tools"), // Googlebot may not crawl it
        noindex,
        testing::redirectedPage("https://a.example/private/old", "https://a.example/private/new"),
        testing::htmlPage("https://a.example/private/gone", 404),
        testing::pageOfType("https://a.example/private/paper.pdf", "application/pdf"),
        testing::pageOfType("https://a.example/private/untyped", std::nullopt),
        testing::withCanonical(testing::htmlPage("https://a.example/private/copy"),
                               "https://a.example/private/report"),
        testing::htmlPage("https://b.example/private/elsewhere"), // no robots.txt fact
    };
    const auto findings = pageAccess(facts, pages);
    // Fatal on purpose, since the lines below index the first two findings.
    ASSERT_EQ(findings.size(), 2u);

    // Both details share this sentence. The agent is part of the total of 7 but stands in neither
    // list: the home page has 1 disallowed, 5 allowed and this one, the report page 3, 3 and this
    // one.
    const std::string amazon =
        " Amzn-SearchBot (Amazon) has no group of its own, and Amazon documents a fallback to "
        "other search bots' rules that can't be computed exactly; the * group doesn't ask it to "
        "stay away.";
    const std::string tail = " This is what robots.txt asks, not what the agents do.";

    EXPECT_EQ(findings[0].code, IssueCode::agentPageAISearchDisallowedSome);
    EXPECT_EQ(findings[0].url, "https://a.example/");
    EXPECT_EQ(findings[0].detail,
              "robots.txt asks 1 of 7 documented AI search agents not to crawl this page, while "
              "Googlebot may crawl it. Claude-SearchBot (Anthropic): `Disallow: /` (line 13, "
              "User-agent: claude-searchbot). Not asked to stay away: OAI-SearchBot (OpenAI), "
              "PerplexityBot (Perplexity), meta-webindexer (Meta), DuckAssistBot (DuckDuckGo), "
              "MistralAI-Index (Mistral AI)." +
                  amazon + tail);

    EXPECT_EQ(findings[1].code, IssueCode::agentPageAISearchDisallowedSome);
    EXPECT_EQ(findings[1].url, "https://a.example/private/report");
    EXPECT_EQ(findings[1].detail,
              "robots.txt asks 3 of 7 documented AI search agents not to crawl this page, while "
              "Googlebot may crawl it. OAI-SearchBot (OpenAI): `Disallow: /private/` (line 10, "
              "User-agent: oai-searchbot); Claude-SearchBot (Anthropic): `Disallow: /` (line 13, "
              "User-agent: claude-searchbot); PerplexityBot (Perplexity): `Disallow: /private/` "
              "(line 10, User-agent: perplexitybot). Not asked to stay away: meta-webindexer "
              "(Meta), DuckAssistBot (DuckDuckGo), MistralAI-Index (Mistral AI)." +
                  amazon + tail);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            robotsTxtEvidence(
                "disallowed_agents", "AI search agents robots.txt asks not to crawl this page",
                Role::observed,
                Value::records({verdictRecord("claude-searchbot", "Claude-SearchBot", "Anthropic",
                                              Scalar::text("claude-searchbot"), "own",
                                              Scalar::text("Disallow: /"), Scalar::integer(13))})),
            robotsTxtEvidence("allowed_agents",
                              "AI search agents it doesn't ask to stay away from this page",
                              Role::observed,
                              Value::records({
                                  verdictRecord("oai-searchbot", "OAI-SearchBot", "OpenAI",
                                                Scalar::text("oai-searchbot"), "own",
                                                Scalar::null(), Scalar::null()),
                                  verdictRecord("perplexitybot", "PerplexityBot", "Perplexity",
                                                Scalar::text("perplexitybot"), "own",
                                                Scalar::null(), Scalar::null()),
                                  starAllowed("meta-webindexer", "meta-webindexer", "Meta"),
                                  starAllowed("duckassistbot", "DuckAssistBot", "DuckDuckGo"),
                                  starAllowed("mistralai-index", "MistralAI-Index", "Mistral AI"),
                              })),
            robotsTxtEvidence(
                "undetermined_agents",
                "AI search agents whose documented fallback can't be computed (the * group's "
                "answer)",
                Role::observed, Value::records({[] {
                    // Starts from the same record as the allowed agents and adds one key, because
                    // here the * group's answer is only a hint and not the agent's verdict.
                    EvidenceRecord record =
                        starAllowed("amzn-searchbot", "Amzn-SearchBot", "Amazon");
                    record["star_allowed"] = Scalar::boolean(true);
                    return record;
                }()})),
            robotsTxtEvidence("googlebot_verdict", "Googlebot's verdict for this page",
                              Role::observed,
                              Value::records({{{"group", Scalar::text("googlebot")},
                                               {"text", Scalar::text("Allow: /")},
                                               {"line", Scalar::integer(5)},
                                               {"allowed", Scalar::boolean(true)}}})),
            robotsTxtEvidence("disallowed_count", "Asked not to crawl this page", Role::measured,
                              Value::integer(1), EvidenceUnit::items),
            robotsTxtEvidence("agent_count", "Documented AI search agents", Role::measured,
                              Value::integer(7), EvidenceUnit::items),
            EvidenceItem::make("robots_url", "robots.txt", Role::reference, Origin::url,
                               Value::url("https://a.example/robots.txt")),
            testing::registryDateItem(),
        }));
}

// When all seven are disallowed, the finding has a different code and its detail has neither the
// "Not asked to stay away" list nor the sentence about an undetermined agent.
TEST(AgentPageAccessChecks, EveryAgentKeptOutGivesTheAllFinding) {
    // Amazon's search bot in its own group is judged exactly.
    const char* robots = "User-agent: Googlebot\nAllow: /\n\n"
                         "User-agent: OAI-SearchBot\nUser-agent: Claude-SearchBot\n"
                         "User-agent: PerplexityBot\nUser-agent: meta-webindexer\n"
                         "User-agent: Amzn-SearchBot\nUser-agent: DuckAssistBot\n"
                         "User-agent: MistralAI-Index\nDisallow: /\n";
    const CrawlFacts facts = testing::crawlFacts("https://a.example/", robots);
    std::vector<PageSnapshot> pages;
    // Ten pages with the same verdicts must give ten findings in page order; they are not merged
    // into one.
    for (int i = 0; i < 10; ++i)
        pages.push_back(testing::htmlPage("https://a.example/docs/" + std::to_string(i)));
    const auto findings = pageAccess(facts, pages);
    ASSERT_EQ(findings.size(), 10u);
    std::string expected = "robots.txt asks all 7 documented AI search agents not to crawl this "
                           "page, while Googlebot may crawl it. ";
    // The clauses follow the order of aiSearchAgents(), not that of the robots.txt lines, so
    // reordering that list doesn't break the test. Adding an agent does: the text has a literal 7,
    // and this robots.txt has no * group that would cover a newcomer.
    std::vector<std::string> clauses;
    for (const auto& entry : AgentPageAccess::aiSearchAgents())
        clauses.push_back(entry.name + " (" + entry.operatorName + "): `Disallow: /` (line 11, " +
                          "User-agent: " + entry.id + ")");
    expected +=
        joinedText(clauses, "; ") + ". This is what robots.txt asks, not what the agents do.";
    // The detail doesn't mention the page, so one expected string serves for all ten.
    for (std::size_t i = 0; i < findings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(findings[i].code, IssueCode::agentPageAISearchDisallowedAll);
        EXPECT_EQ(findings[i].url, pages[i].url);
        EXPECT_EQ(findings[i].detail, expected);
    }
}

TEST(AgentPageAccessChecks, NothingToReport) {
    const std::vector<PageSnapshot> home{testing::htmlPage("https://a.example/")};
    // Here a robots.txt fact exists but holds no rules, unlike the "no robots.txt" case, where the
    // crawl facts are made without any file text.
    CrawlFacts unreachable;
    unreachable.robotsTxt =
        testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
    AnalyzerConfiguration off;
    off.agentPageAggregation = false;

    struct Case {
        const char* name;
        CrawlFacts facts;
        AnalyzerConfiguration configuration;
    };
    // The first case uses siteRobots, which gives a finding for this same home page in the first
    // test, so the switch alone explains the silence. In the last two cases Googlebot is
    // disallowed too, by the * group or by its own, and the check only reports pages that
    // Googlebot may crawl.
    const Case cases[] = {
        {"aggregation switched off", testing::crawlFacts("https://a.example/", siteRobots), off},
        {"no robots.txt", testing::crawlFacts("https://a.example/"), {}},
        {"robots.txt unreachable", unreachable, {}},
        {"a file that names no AI-search agent or Googlebot",
         testing::crawlFacts("https://a.example/", "User-agent: *\nDisallow: /\n"),
         {}},
        {"Googlebot kept out as well",
         testing::crawlFacts("https://a.example/",
                             "User-agent: Googlebot\nDisallow: /\n\nUser-agent: *\nDisallow: /\n"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(pageAccess(c.facts, home, c.configuration).empty());
    }
    // Findings are made per page, so even a robots.txt with disallowed agents gives none when no
    // page was crawled.
    EXPECT_TRUE(pageAccess(testing::crawlFacts("https://a.example/", siteRobots), {}).empty());
}

// --- Training opt-out ----------------------------------------------------------

std::vector<Finding> trainingOptOut(const char* robots,
                                    const AnalyzerConfiguration& configuration = {}) {
    // No pages are needed here: the check works on a report built from the robots.txt fact and the
    // start URL.
    const CrawlFacts facts = testing::crawlFacts("https://a.example/", robots);
    const auto report =
        AgentReadinessReport::make(facts.robotsTxt, testing::url("https://a.example/"));
    // The ASSERT macros can't be used in a function that returns a value, so the failure is
    // recorded first and the early return then keeps the empty report from being dereferenced. The
    // test still fails, even in a case that expects no findings.
    EXPECT_TRUE(report);
    if (!report)
        return {};
    const auto findings = checkTrainingOptOut(*report, configuration);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    // The finding is about the site's policy, so its URL is that of robots.txt and not of a page,
    // and its severity is info where the page check gives a warning.
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.code, IssueCode::agentTrainingPolicyMixed);
        EXPECT_EQ(finding.severity, Severity::info);
        EXPECT_EQ(finding.url, "https://a.example/robots.txt");
        EXPECT_EQ(finding.subject, "");
    }
    return findings;
}

TEST(AgentPageAccessChecks, TrainingPolicyDetails) {
    // The 8 is the sum of both lists in each detail, for example 1 opted out and 7 not for GPTBot
    // alone, or 7 and 1 in the last case.
    const std::string opening = "Of 8 documented training agents and control tokens, robots.txt "
                                "opts out of AI training (the whole origin or the start URL) for ";
    const std::string tail = " This is what robots.txt asks, not what the agents do.";
    struct Case {
        const char* name;
        const char* robots;
        std::optional<std::string> detail;
    };
    // Only a mixed policy is reported, so all or none opted out expects no detail. "Disallow:
    // /private/" counts as none, since it covers neither the whole origin nor the start URL.
    // "Disallow: /$" matches just the path "/", which is the start URL, so seven agents count as
    // opted out through the * group while GPTBot's own group allows it. The control token sentence
    // names both tokens, whichever list each is in.
    const Case cases[] = {
        {"GPTBot alone, in its own group", "User-agent: GPTBot\nDisallow: /\n",
         opening +
             "GPTBot (OpenAI). It doesn't for ClaudeBot (Anthropic), meta-externalagent (Meta), "
             "Google-Extended (Google), Applebot-Extended (Apple), CCBot (Common Crawl), Amazonbot "
             "(Amazon), MistralAI-Training (Mistral AI). Google-Extended and Applebot-Extended are "
             "control tokens: they send no requests and govern how content other crawlers "
             "fetched may be used." +
             tail},
        {"one control token opted out", "User-agent: Google-Extended\nDisallow: /\n",
         opening +
             "Google-Extended (Google). It doesn't for GPTBot (OpenAI), ClaudeBot (Anthropic), "
             "meta-externalagent (Meta), Applebot-Extended (Apple), CCBot (Common Crawl), "
             "Amazonbot (Amazon), MistralAI-Training (Mistral AI). Google-Extended and "
             "Applebot-Extended are control tokens: they send no requests and govern how content "
             "other crawlers fetched may be used." +
             tail},
        {"every training agent disallowed", "User-agent: *\nDisallow: /\n", std::nullopt},
        {"none disallowed", "User-agent: *\nDisallow: /private/\n", std::nullopt},
        // The start URL alone counts too.
        {"opted out for the start URL by the * group",
         "User-agent: *\nDisallow: /$\n\nUser-agent: GPTBot\nAllow: /\n",
         opening +
             "ClaudeBot (Anthropic), meta-externalagent (Meta), Google-Extended (Google), "
             "Applebot-Extended (Apple), CCBot (Common Crawl), Amazonbot (Amazon), "
             "MistralAI-Training (Mistral AI). It doesn't for GPTBot (OpenAI). Google-Extended and "
             "Applebot-Extended are control tokens: they send no requests and govern how content "
             "other crawlers fetched may be used." +
             tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = trainingOptOut(c.robots);
        // An unset detail means that no finding is expected; the continue skips the indexing
        // below.
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].detail, *c.detail);
    }

    // The first case's robots.txt gives a finding with default settings, so this shows that the
    // same switch governs the training check as well.
    AnalyzerConfiguration off;
    off.agentPageAggregation = false;
    EXPECT_TRUE(trainingOptOut("User-agent: GPTBot\nDisallow: /\n", off).empty());
}

TEST(AgentPageAccessChecks, TrainingPolicyControlTokenWording) {
    // Built directly, to vary which agents the report holds.
    const auto agent = [](std::string_view id, bool allowed, bool everything) {
        // The id must be known to the registry, because the result of the lookup is dereferenced
        // right away.
        AgentReadinessReport::Agent result{.entry = *AgentRegistry::entry(id)};
        const RobotsTxt::Rule rule{.allow = false, .pattern = "/", .line = 1};
        result.verdict = AgentRobotsVerdict{
            .agentID = std::string(id),
            .allowed = allowed,
            .rule = allowed ? std::nullopt : std::optional<RobotsTxt::Rule>(rule),
            .group = allowed ? "*" : std::string(id),
            .match = allowed ? AgentGroupMatch::star : AgentGroupMatch::own,
            .isExact = true};
        // Set apart from the verdict, since a verdict covers one URL and this covers the whole
        // origin. It is what the "origin" scope in the evidence reflects.
        if (everything)
            result.disallowedEverything =
                RobotsTxt::GroupRule{.group = std::string(id), .rule = rule};
        return result;
    };
    AgentReadinessReport report{.registryDate = std::string(AgentRegistry::date),
                                .startURL = "https://a.example/",
                                .robotsURL = "https://a.example/robots.txt",
                                .outcome = RobotsTxtFact::Outcome::parsed};
    // One agent opted out and two not, which makes the policy mixed. Google-Extended is the only
    // control token, so the sentence about tokens must be in the singular.
    report.agents = {agent("gptbot", false, true), agent("google-extended", true, false),
                     agent("ccbot", true, false)};
    // An inexact verdict and an agent without one are not counted.
    AgentReadinessReport::Agent inexact = agent("claudebot", false, false);
    // This agent is disallowed, but its verdict isn't exact, so it must appear neither in the
    // opted-out list nor in the total.
    inexact.verdict->isExact = false;
    report.agents.push_back(inexact);
    report.agents.push_back(
        AgentReadinessReport::Agent{.entry = *AgentRegistry::entry("amazonbot")});

    // Not const, because the result is replaced after an agent is removed further down.
    auto findings = checkTrainingOptOut(report, {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(testing::matchesEvidenceCatalog(findings[0]));
    // The report holds five agents but the text says 3: the inexact one and the one without a
    // verdict are dropped before counting. "is a control token" and "it sends" replace the plural
    // used when two tokens are present.
    EXPECT_EQ(findings[0].detail,
              "Of 3 documented training agents and control tokens, robots.txt opts out of AI "
              "training (the whole origin or the start URL) for GPTBot (OpenAI). It doesn't for "
              "Google-Extended (Google), CCBot (Common Crawl). Google-Extended is a control token: "
              "it sends no requests and governs how content other crawlers fetched may be used. "
              "This is what robots.txt asks, not what the agents do.");
    // Builds the keys that both lists share. The caller adds the one that differs: "scope" for an
    // agent that is opted out, "access" for one that isn't.
    const auto record = [](std::string id, std::string name, std::string op, std::string agentClass,
                           Scalar group, Scalar match, Scalar rule, Scalar line) {
        return EvidenceRecord{{"agent_id", Scalar::text(std::move(id))},
                              {"agent_name", Scalar::text(std::move(name))},
                              {"operator", Scalar::text(std::move(op))},
                              {"group", group},
                              {"group_match", match},
                              {"rule", rule},
                              {"line", line},
                              {"agent_class", Scalar::text(std::move(agentClass))}};
    };
    // Google-Extended has the class "control_token" and the other two "ai_training", yet all three
    // are counted together.
    EvidenceRecord gptbot =
        record("gptbot", "GPTBot", "OpenAI", "ai_training", Scalar::text("gptbot"),
               Scalar::text("own"), Scalar::text("Disallow: /"), Scalar::integer(1));
    gptbot["scope"] = Scalar::text("origin");
    EvidenceRecord extended =
        record("google-extended", "Google-Extended", "Google", "control_token", Scalar::text("*"),
               Scalar::text("star"), Scalar::null(), Scalar::null());
    extended["access"] = Scalar::text("allowed");
    EvidenceRecord ccbot =
        record("ccbot", "CCBot", "Common Crawl", "ai_training", Scalar::text("*"),
               Scalar::text("star"), Scalar::null(), Scalar::null());
    ccbot["access"] = Scalar::text("allowed");
    // The counts must agree with the detail: 1 opted out of 3, with the two skipped agents absent
    // from both record lists.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  robotsTxtEvidence("disallowed_agents",
                                    "Training agents and control tokens robots.txt opts out",
                                    Role::observed, Value::records({gptbot})),
                  robotsTxtEvidence("allowed_agents",
                                    "Training agents and control tokens it doesn't opt out",
                                    Role::observed, Value::records({extended, ccbot})),
                  robotsTxtEvidence("disallowed_count", "Opted out", Role::measured,
                                    Value::integer(1), EvidenceUnit::items),
                  robotsTxtEvidence("agent_count", "Documented training agents and control tokens",
                                    Role::measured, Value::integer(3), EvidenceUnit::items),
                  EvidenceItem::make("start_url", "Start URL", Role::reference, Origin::url,
                                     Value::url("https://a.example/")),
                  testing::registryDateItem(),
              }));

    // No control token among the considered agents: the sentence is left out.
    report.agents.erase(report.agents.begin() + 1);
    // The erased element at index 1 is Google-Extended, which leaves GPTBot opted out and CCBot
    // not. The policy is still mixed, so a finding remains, now with a total of 2.
    findings = checkTrainingOptOut(report, {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "Of 2 documented training agents and control tokens, robots.txt opts out of AI "
              "training (the whole origin or the start URL) for GPTBot (OpenAI). It doesn't for "
              "CCBot (Common Crawl). This is what robots.txt asks, not what the agents do.");
}

} // namespace
} // namespace vantorel
