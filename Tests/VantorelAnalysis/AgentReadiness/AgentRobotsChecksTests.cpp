/*
 * Checks the findings drawn from robots.txt about AI agents, from single-file signals to the
 * complete site analysis. The signal checks need just one parsed file; the others work on an
 * AgentReadinessReport made for the start URL, which site() prepares together with the facts. Most
 * tests are tables of robots.txt texts and exact detail strings, followed by a comparison of the
 * evidence behind one finding. The last two tests run the combined checks, first for the order of
 * their steps and then to confirm that the site analyzer reports the same findings.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/AgentReadiness/AgentEvidenceFixtures.h>
#include <VantorelAnalysis/AgentReadiness/AgentDiscoveryChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsChecks.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::itemsOf;
using testing::itemsText;
using testing::keysOf;
using testing::robotsTxtEvidence;
using Agent = AgentReadinessReport::Agent;
using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

// Has to match the origin used by signals() and site(), since the findings are expected to carry
// the robots.txt URL and not the start URL.
constexpr const char* robotsURL = "https://a.example/robots.txt";

// The findings, each checked against the evidence catalog.
std::vector<Finding> checked(std::vector<Finding> findings) {
    // Both expectations are non-fatal, so the findings come back even after a mismatch and the
    // calling test can still compare its own details.
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    // These findings describe robots.txt or the site as a whole, and the tests expect their source
    // to be unset.
    for (const auto& finding : findings)
        EXPECT_FALSE(finding.source);
    return findings;
}

// Runs the signal check on a single file, without a start URL or a report. The text must give a
// parsed fact, because rules is dereferenced without a test.
std::vector<Finding> signals(const char* robots) {
    const RobotsTxtFact fact = testing::robotsFact("https://a.example", robots);
    return checked(checkRobotsTxtSignals(*fact.rules, fact));
}

// Keeps together what the report-based checks take as arguments, so that the report, the facts and
// the start URL in a test come from the same robots.txt.
struct Site {
    CrawlFacts facts;
    URL start;
    AgentReadinessReport report;
};

// The start URL serves both as the origin of the facts and as the URL the agents are judged for,
// so a path such as /shop/ changes the verdicts.
Site site(const char* robots, const char* start = "https://a.example/") {
    CrawlFacts facts = testing::crawlFacts(start, robots);
    URL url = testing::url(start);
    // The report has to be made before facts and url are moved into the result, since it reads
    // both.
    auto report = AgentReadinessReport::make(facts.robotsTxt, url);
    EXPECT_TRUE(report);
    // If no report could be made, the expectation above has already failed; value_or then supplies
    // an empty report instead of reading an empty optional.
    return Site{std::move(facts), std::move(url), report.value_or(AgentReadinessReport{})};
}

// Keeps the order of the findings, so comparing the result also checks how many there are and in
// what sequence.
std::vector<std::string> details(const std::vector<Finding>& findings) {
    std::vector<std::string> result;
    for (const auto& finding : findings)
        result.push_back(finding.detail);
    return result;
}

// The subject is the agent id, the signal key or an empty string, depending on the check, which
// makes it a short way to tell findings apart.
std::vector<std::string> subjects(const std::vector<Finding>& findings) {
    std::vector<std::string> result;
    for (const auto& finding : findings)
        result.push_back(finding.subject);
    return result;
}

// --- Signals of one file ---------------------------------------------------------

TEST(AgentRobotsChecks, ContentSignalLines) {
    // However many Content-Signal lines a file has, they are gathered into one finding. A detail
    // of nullopt means that the file must give no finding.
    struct Case {
        const char* name;
        const char* robots;
        std::optional<std::string> detail;
    };
    // Up to five lines are quoted in full. With seven, the first five are quoted and the rest
    // become "and 2 more". In the second case foo and bar are named as undefined, ai-train is a
    // known key, and junk, which has no equals sign, is quoted with the line but not listed as a
    // key. The group's agents appear in lower case.
    const Case cases[] = {
        {"one line before any User-agent line", "Content-Signal: search=yes\n",
         "1 Content-Signal line: line 1: `Content-Signal: search=yes` (before any User-agent "
         "line)."},
        {"undefined keys in a group of two agents",
         "User-agent: GPTBot\nUser-agent: CCBot\nContent-Signal: foo=1, ai-train=no, bar=2, junk\n"
         "Disallow: /x\n",
         "1 Content-Signal line: line 3: `Content-Signal: foo=1, ai-train=no, bar=2, junk` "
         "(User-agent: gptbot, ccbot; foo, bar is not one of the three keys Cloudflare defines)."},
        {"exactly five lines",
         "Content-Signal: search=yes\nContent-Signal: search=yes\nContent-Signal: search=yes\n"
         "Content-Signal: search=yes\nContent-Signal: ai-input=no\n",
         "5 Content-Signal lines: line 1: `Content-Signal: search=yes` (before any User-agent "
         "line); line 2: `Content-Signal: search=yes` (before any User-agent line); line 3: "
         "`Content-Signal: search=yes` (before any User-agent line); line 4: `Content-Signal: "
         "search=yes` (before any User-agent line); line 5: `Content-Signal: ai-input=no` (before "
         "any User-agent line)."},
        {"seven lines",
         "User-agent: *\nContent-Signal: a=1\nContent-Signal: search=yes\n"
         "Content-Signal: search=yes\nContent-Signal: search=yes\nContent-Signal: search=yes\n"
         "Content-Signal: search=yes\nContent-Signal: search=yes\nAllow: /\n",
         "7 Content-Signal lines: line 2: `Content-Signal: a=1` (User-agent: *; a is not one of "
         "the three keys Cloudflare defines); line 3: `Content-Signal: search=yes` (User-agent: "
         "*); line 4: `Content-Signal: search=yes` (User-agent: *); line 5: `Content-Signal: "
         "search=yes` (User-agent: *); line 6: `Content-Signal: search=yes` (User-agent: *); and 2 "
         "more."},
        {"none", "User-agent: *\nDisallow: /x\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = signals(c.robots);
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            // The remaining expectations read the first finding and the optional detail, neither
            // of which exists in this case.
            continue;
        }
        // An assertion and not an expectation, because the lines below index the first finding.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentContentSignalFound);
        EXPECT_EQ(findings[0].severity, Severity::info);
        EXPECT_EQ(findings[0].url, robotsURL);
        // The finding concerns the whole file, so it has no subject that could single out an agent
        // or a line.
        EXPECT_EQ(findings[0].subject, "");
        EXPECT_EQ(findings[0].detail, *c.detail);
    }

    // One line stands before any group and one inside the gptbot group. The first must give null
    // for user_agents, as opposed to a group name, and an empty text for undefined_keys, since
    // search is defined. The second gives gptbot and x, and both records keep the line as written.
    const auto findings = signals("Content-Signal: search=yes\nUser-agent: gptbot\n"
                                  "Content-Signal: ai-train=no, x=1\nDisallow: /\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({robotsTxtEvidence(
                  "content_signals", "Content-Signal lines", Role::observed,
                  Value::records({{{"line", Scalar::integer(1)},
                                   {"text", Scalar::text("Content-Signal: search=yes")},
                                   {"user_agents", Scalar::null()},
                                   {"undefined_keys", Scalar::text("")}},
                                  {{"line", Scalar::integer(3)},
                                   {"text", Scalar::text("Content-Signal: ai-train=no, x=1")},
                                   {"user_agents", Scalar::text("gptbot")},
                                   {"undefined_keys", Scalar::text("x")}}}))}));
}

TEST(AgentRobotsChecks, TrainingSignalGroup) {
    struct Case {
        const char* name;
        const char* robots;
        std::string detail;
    };
    const Case cases[] = {
        {"five rules, the first three named",
         "User-agent: *\nAllow: /\n\nUser-agent: __usage_ai-training\nDisallow: /a\nDisallow: /b\n"
         "Allow: /c\nDisallow: /d\nDisallow: /e\n",
         "User-Agent: __usage_ai-training group at line 4 with `Disallow: /a`, `Disallow: /b`, "
         "`Allow: /c`."},
        {"no rules", "User-agent: __usage_ai-training\n",
         "User-Agent: __usage_ai-training group at line 1 with no rules."},
        {"two groups: only the first",
         "User-agent: __usage_ai-training\nDisallow: /\n\nUser-agent: __usage_ai-training\n"
         "Allow: /\n",
         "User-Agent: __usage_ai-training group at line 1 with `Disallow: /`."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = signals(c.robots);
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentTrainingSignalFound);
        EXPECT_EQ(findings[0].subject, "__usage_ai-training");
        EXPECT_EQ(findings[0].detail, c.detail);
    }
    // The evidence gives each rule its own line, 2 here, which the detail text leaves out; the
    // group's line is a separate item.
    EXPECT_EQ(itemsText(itemsOf(signals("User-agent: __usage_ai-training\nDisallow: /\n")[0])),
              itemsText({robotsTxtEvidence("group_line", "Group's line", Role::observed,
                                           Value::integer(1)),
                         robotsTxtEvidence("rules", "Rules of the group", Role::observed,
                                           Value::records({{{"text", Scalar::text("Disallow: /")},
                                                            {"line", Scalar::integer(2)}}}))}));
}

TEST(AgentRobotsChecks, ManagedBlockMarkers) {
    const char* policy = "# As a condition of accessing this website, you agree to abide by the "
                         "following content signals:\n";
    struct Case {
        const char* name;
        // A std::string and not a pointer as in the other tables, because the first case is put
        // together at run time and needs an owner.
        std::string robots;
        std::optional<std::string> detail;
    };
    // The policy text, the begin marker and the end marker are recognised independently, and one
    // finding covers whichever are present. The third case has its end marker behind a rule on the
    // same line, so a marker doesn't need a line of its own. An ordinary comment gives nothing.
    const Case cases[] = {
        {"all three",
         std::string(policy) + "# BEGIN Cloudflare Managed content\nUser-agent: *\nAllow: /\n"
                               "# END Cloudflare Managed Content\n",
         "Cloudflare markers: Content Signals Policy at line 1; managed block from line 2 to "
         "line 5."},
        {"a begin line alone", "# BEGIN Cloudflare Managed content\nUser-agent: *\nAllow: /\n",
         "Cloudflare markers: managed block from line 1."},
        {"an end line alone", "User-agent: *\nAllow: / # END Cloudflare Managed Content\n",
         "Cloudflare markers: end of a managed block at line 2."},
        {"no markers", "# just a comment\nUser-agent: *\nAllow: /\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = signals(c.robots.c_str());
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentCloudflareManagedRobots);
        EXPECT_EQ(findings[0].subject, "");
        EXPECT_EQ(findings[0].detail, *c.detail);
    }
}

TEST(AgentRobotsChecks, EveryParsedFileGetsItsSignalsTheStartOriginItsReport) {
    // Both the start origin and b.example get a signal and a disallowed training agent, so the
    // result shows which checks look at additional files and which don't.
    CrawlFacts facts = testing::crawlFacts("https://a.example/",
                                           "Content-Signal: search=yes\n\nUser-agent: GPTBot\n"
                                           "Disallow: /\n");
    facts.additionalRobotsTxt = std::vector<RobotsTxtFact>{
        testing::robotsFact("https://b.example",
                            "Content-Signal: ai-train=no\nUser-agent: ClaudeBot\nDisallow: /\n"),
        testing::robotsFact("https://c.example", RobotsTxtFact::Outcome::unavailable),
    };
    // The signals of both files come first, then the findings about agents. ClaudeBot's refusal on
    // b.example gives no finding, because agents are judged by the start origin's file alone. The
    // policy counts as mixed since GPTBot is refused while training agents without a group there,
    // such as CCBot, are not.
    const auto findings = checked(checkAgentRobots(facts, testing::url("https://a.example/"), {}));
    std::vector<std::pair<IssueCode, std::string>> seen;
    // Joins URL and subject into one string for comparison; a finding without a subject therefore
    // leaves a trailing space in the expected text.
    for (const auto& finding : findings)
        seen.emplace_back(finding.code, finding.url + " " + finding.subject);
    EXPECT_EQ(seen, (std::vector<std::pair<IssueCode, std::string>>{
                        {IssueCode::agentContentSignalFound, "https://a.example/robots.txt "},
                        {IssueCode::agentContentSignalFound, "https://b.example/robots.txt "},
                        {IssueCode::agentTrainingDisallowed, "https://a.example/robots.txt gptbot"},
                        {IssueCode::agentTrainingPolicyMixed, "https://a.example/robots.txt "},
                    }));

    // Without a parsed robots.txt for the start URL only the signals remain.
    CrawlFacts unavailable = facts;
    // Replaces the primary file in a copy and leaves the additional ones, so the b.example signal
    // must survive although no report can be made for the start URL.
    unavailable.robotsTxt =
        testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unavailable);
    const auto rest =
        checked(checkAgentRobots(unavailable, testing::url("https://a.example/"), {}));
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].url, "https://b.example/robots.txt");
}

// --- Disallowed agents ------------------------------------------------------------

TEST(AgentRobotsChecks, DisallowedAgents) {
    // An empty details list means that the wording isn't compared for that case, not that the
    // details are expected to be empty.
    struct Case {
        const char* name;
        const char* robots;
        const char* start;
        std::vector<std::string> subjects;
        std::vector<std::string> details;
    };
    // A group with Disallow: / and no Allow rule is worded as a refusal of the whole origin; a
    // narrower rule such as /shop/ is worded for the start URL, which is then quoted. The agent's
    // class decides the rest: an AI search agent gets a sentence about Googlebot, a control token
    // is described as opting content out since it sends no requests, and fetchers quote their
    // operator's reservation about robots.txt.
    const Case cases[] = {
        {"an AI-search agent kept out of the whole origin",
         "User-agent: OAI-SearchBot\nDisallow: /\n",
         "https://a.example/",
         {"oai-searchbot"},
         {"robots.txt asks OAI-SearchBot (OpenAI) not to crawl any URL on this origin: the "
          "User-agent: oai-searchbot group has `Disallow: /` (line 2) and no Allow rule. Googlebot "
          "may crawl the start URL. OpenAI documents that OAI-SearchBot follows robots.txt."}},
        {"a training agent kept from the start URL",
         "User-agent: GPTBot\nDisallow: /shop/\n",
         "https://a.example/shop/",
         {"gptbot"},
         {"robots.txt asks GPTBot (OpenAI) not to crawl the start URL https://a.example/shop/: "
          "`Disallow: /shop/` (line 2, User-agent: gptbot). OpenAI documents that GPTBot follows "
          "robots.txt."}},
        {"a user fetcher whose operator says robots.txt may not apply",
         "User-agent: ChatGPT-User\nDisallow: /shop/\n",
         "https://a.example/shop/",
         {"chatgpt-user"},
         {"robots.txt asks ChatGPT-User (OpenAI) not to crawl the start URL "
          "https://a.example/shop/: `Disallow: /shop/` (line 2, User-agent: chatgpt-user). OpenAI "
          "says: \"Because these actions are initiated by a user, robots.txt rules may not "
          "apply.\""}},
        {"a control token for the whole origin",
         "User-agent: Google-Extended\nDisallow: /\n",
         "https://a.example/",
         {"google-extended"},
         {"robots.txt uses the control token Google-Extended (Google) to opt the whole origin "
          "out: `Disallow: /` (line 2, User-agent: google-extended). The token sends no requests; "
          "it governs how content fetched by Google's other crawlers may be used. Google: "
          "\"Google-Extended doesn't have a separate HTTP request user agent string.\""}},
        {"a control token for the start URL",
         "User-agent: Applebot-Extended\nDisallow: /shop/\n",
         "https://a.example/shop/",
         {"applebot-extended"},
         {"robots.txt uses the control token Applebot-Extended (Apple) to opt the start URL "
          "https://a.example/shop/ out: `Disallow: /shop/` (line 2, User-agent: "
          "applebot-extended). The token sends no requests; it governs how content fetched by "
          "Apple's other crawlers may be used. Apple: \"Applebot-Extended does not crawl "
          "webpages.\""}},
        {"a preview fetcher, whatever Googlebot may do",
         "User-agent: *\nDisallow: /shop/\n",
         "https://a.example/shop/",
         // Every other agent is kept out by the * group too, but Googlebot is as well.
         {"facebookexternalhit"},
         {"robots.txt asks facebookexternalhit (Meta) not to crawl the start URL "
          "https://a.example/shop/: `Disallow: /shop/` (line 2, User-agent: *). Meta says: "
          "\"Note that the FacebookExternalHit crawler might bypass robots.txt when performing "
          "security or integrity checks\""}},
        {"Amazon's search bot judged only approximately",
         "User-agent: Googlebot\nAllow: /\n\nUser-agent: *\nDisallow: /\n",
         "https://a.example/",
         // The preview fetcher and the others, but never the approximated one.
         {"gptbot",
          "chatgpt-user",
          "claudebot",
          "claude-searchbot",
          "claude-user",
          "perplexitybot",
          "perplexity-user",
          "facebookexternalhit",
          "meta-webindexer",
          "meta-externalagent",
          "meta-externalfetcher",
          "google-extended",
          "applebot-extended",
          "ccbot",
          "amazonbot",
          "amzn-user",
          "duckassistbot",
          "mistralai-user",
          "mistralai-index",
          "mistralai-training",
          "oai-searchbot"},
         {}},
        {"search-index and other agents are not reported",
         "User-agent: OAI-AdsBot\nUser-agent: meta-externalads\nUser-agent: Applebot\n"
         "Disallow: /\n",
         "https://a.example/",
         {},
         {}},
    };
    // A finding is expected for an agent kept out while Googlebot may crawl; preview fetchers are
    // the exception and are reported either way. That is why a * group refusing /shop/ to everyone
    // yields facebookexternalhit alone, while adding a Googlebot group with Allow: / brings out
    // the long list. Amzn-SearchBot is missing from that list because its verdict is not exact.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Site s = site(c.robots, c.start);
        const auto findings = checked(checkDisallowedAgents(s.report, s.facts, s.start));
        auto expectedSubjects = c.subjects;
        auto actualSubjects = subjects(findings);
        // Both lists are sorted, so a missing, extra or repeated subject still fails while the
        // order is ignored. For the last case this means that no finding may appear at all.
        if (c.details.empty()) {
            // Compared as sets: registry order is checked where details are.
            std::sort(expectedSubjects.begin(), expectedSubjects.end());
            std::sort(actualSubjects.begin(), actualSubjects.end());
        } else {
            // Compared before the subjects and in order, so this also catches a finding too many
            // or too few.
            EXPECT_EQ(details(findings), c.details);
        }
        EXPECT_EQ(actualSubjects, expectedSubjects);
        for (const auto& finding : findings)
            EXPECT_EQ(finding.url, robotsURL);
    }
}

TEST(AgentRobotsChecks, DisallowedAgentCodesAndGooglebot) {
    // One group names an agent of four different classes and refuses them everything. There is no
    // group for Googlebot and none for *, so Googlebot may crawl and the refusals count as
    // selective.
    const Site open = site("User-agent: OAI-SearchBot\nUser-agent: ChatGPT-User\n"
                           "User-agent: GPTBot\nUser-agent: facebookexternalhit\nDisallow: /\n");
    const auto findings = checked(checkDisallowedAgents(open.report, open.facts, open.start));
    // Severity goes with the class: AI search and preview fetchers give a warning, training and
    // user fetches are informational. The expected order has training before user fetch although
    // the group names them the other way round, so the order of the User-agent lines plays no
    // part.
    std::vector<std::pair<IssueCode, Severity>> codes;
    for (const auto& finding : findings)
        codes.emplace_back(finding.code, finding.severity);
    EXPECT_EQ(codes, (std::vector<std::pair<IssueCode, Severity>>{
                         {IssueCode::agentAISearchDisallowed, Severity::warning},
                         {IssueCode::agentTrainingDisallowed, Severity::info},
                         {IssueCode::agentUserFetchDisallowed, Severity::info},
                         {IssueCode::agentPreviewFetcherDisallowed, Severity::warning},
                     }));

    // Googlebot kept out too: only the preview fetcher is reported.
    const Site closed = site("User-agent: OAI-SearchBot\nUser-agent: ChatGPT-User\n"
                             "User-agent: GPTBot\nUser-agent: facebookexternalhit\n"
                             "User-agent: Googlebot\nDisallow: /\n");
    // Googlebot now stands in the same refused group, so the refusal no longer singles out AI
    // agents and three of the four findings go away.
    EXPECT_EQ(subjects(checked(checkDisallowedAgents(closed.report, closed.facts, closed.start))),
              (std::vector<std::string>{"facebookexternalhit"}));

    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("agent_id", "Agent (registry id)", Role::reference,
                               Origin::agentRegistry, Value::text("oai-searchbot")),
            EvidenceItem::make("agent_name", "Agent name", Role::reference, Origin::agentRegistry,
                               Value::text("OAI-SearchBot")),
            EvidenceItem::make("operator", "Operator", Role::reference, Origin::agentRegistry,
                               Value::text("OpenAI")),
            robotsTxtEvidence("group", "User-agent group it follows", Role::observed,
                              Value::text("oai-searchbot")),
            robotsTxtEvidence("rule_text", "Rule", Role::observed, Value::text("Disallow: /")),
            robotsTxtEvidence("line", "Line", Role::observed, Value::integer(5)),
            robotsTxtEvidence("scope", "Applies to the whole origin", Role::measured,
                              Value::text("origin")),
            EvidenceItem::make("start_url", "Start URL", Role::reference, Origin::url,
                               Value::url("https://a.example/")),
        }));
}

TEST(AgentRobotsChecks, DisallowedAgentsOfUnusualEntries) {
    // Report agents built by hand, for what the registry holds no example of.
    const Site s = site("User-agent: *\nAllow: /\n");
    // Has no line number, so the expected texts name the group in brackets and leave the line out.
    const RobotsTxt::Rule all{.allow = false, .pattern = "/", .line = std::nullopt};
    // The verdict for the start URL and the rule for the whole origin are set by separate
    // arguments, which allows a combination that disagrees with itself, as the preview agent below
    // needs. The rule is filled in even for an allowed agent.
    const auto agent = [&](AgentEntry entry, bool allowed, bool everything) {
        Agent result{.entry = entry};
        result.verdict = AgentRobotsVerdict{.agentID = entry.id,
                                            .allowed = allowed,
                                            .rule = all,
                                            .group = "*",
                                            .match = AgentGroupMatch::star,
                                            .isExact = true};
        if (everything)
            result.disallowedEverything = RobotsTxt::GroupRule{.group = "*", .rule = all};
        return result;
    };
    // A copy, so the changes don't reach the registry. It keeps the AI search class of
    // oai-searchbot, which is why the expected text includes the sentence about Googlebot.
    AgentEntry undocumented = *AgentRegistry::entry("oai-searchbot");
    undocumented.id = "x-search";
    undocumented.name = "X-Search";
    undocumented.operatorName = "X";
    undocumented.robotsTxtCompliance = RobotsTxtCompliance::notDocumented;
    // Copied after the operator has been renamed, so it inherits X as its operator; the id, name,
    // class and compliance are then replaced.
    AgentEntry mayNotApply = undocumented;
    mayNotApply.id = "x-fetch";
    mayNotApply.name = "X-Fetch";
    mayNotApply.agentClass = AgentClass::userFetch;
    mayNotApply.robotsTxtCompliance = RobotsTxtCompliance::documentedMayNotApply;
    // Without a note there is nothing to quote, so the text must fall back to a plain sentence
    // saying that robots.txt may not apply.
    mayNotApply.robotsNote.reset();
    AgentEntry token = *AgentRegistry::entry("google-extended");
    // The same for a control token: the closing quotation disappears and the explanation of the
    // token ends the text.
    token.robotsNote.reset();
    AgentEntry preview = *AgentRegistry::entry("facebookexternalhit");

    AgentReadinessReport report = s.report;
    // The preview agent comes last and must leave no trace: four agents go in and three details
    // come out, in the order of the list.
    report.agents = {agent(undocumented, false, false), agent(mayNotApply, false, false),
                     agent(token, false, false),
                     // Allowed by its verdict, so a rule for the whole origin is not enough.
                     agent(preview, true, true)};
    const auto findings = checked(checkDisallowedAgents(report, s.facts, s.start));
    EXPECT_EQ(details(findings),
              (std::vector<std::string>{
                  "robots.txt asks X-Search (X) not to crawl the start URL https://a.example/: "
                  "`Disallow: /` (User-agent: *). Googlebot may crawl the start URL. X's page "
                  "doesn't say whether X-Search follows robots.txt.",
                  "robots.txt asks X-Fetch (X) not to crawl the start URL https://a.example/: "
                  "`Disallow: /` (User-agent: *). X says robots.txt may not apply to it.",
                  "robots.txt uses the control token Google-Extended (Google) to opt the start URL "
                  "https://a.example/ out: `Disallow: /` (User-agent: *). The token sends no "
                  "requests; it governs how content fetched by Google's other crawlers may be "
                  "used.",
              }));
}

// --- Operators, Applebot, Content-Signal conflicts --------------------------------

TEST(AgentRobotsChecks, OperatorConsistency) {
    const Site both = site("User-agent: GPTBot\nUser-agent: ClaudeBot\nDisallow: /\n\n"
                           "User-agent: *\nDisallow: /\n");
    auto findings = checked(checkOperatorConsistency(both.report));
    // Operators in name order: Anthropic before OpenAI.
    EXPECT_EQ(subjects(findings), (std::vector<std::string>{"claude-searchbot", "oai-searchbot"}));
    // The second finding belongs to the operator of GPTBot and OAI-SearchBot. The text needs both
    // tokens with their classes, because the point is that naming one token does nothing for the
    // other.
    EXPECT_EQ(findings[1].detail,
              "robots.txt names GPTBot (ai_training) in its own group, but OAI-SearchBot "
              "(ai_search) has no group and is asked to stay away by the * group by `Disallow: /` "
              "(line 6). OpenAI documents them as separate tokens.");
    EXPECT_EQ(findings[1].url, robotsURL);
    EXPECT_EQ(findings[1].severity, Severity::info);
    // The subject of the evidence is the token that follows *, while the named token is secondary.
    // The rule and the line are those of the * group, not of the group that names GPTBot.
    EXPECT_EQ(
        itemsText(itemsOf(findings[1])),
        itemsText({EvidenceItem::make("agent_id", "Token following the * group", Role::reference,
                                      Origin::agentRegistry, Value::text("oai-searchbot")),
                   robotsTxtEvidence("named_agent_id", "Same operator's token with its own group",
                                     Role::observed, Value::text("gptbot")),
                   robotsTxtEvidence("star_rule_text", "Inherited * rule", Role::observed,
                                     Value::text("Disallow: /")),
                   robotsTxtEvidence("line", "Line", Role::observed, Value::integer(6))}));

    // The star group lets the search bot in: nothing.
    EXPECT_TRUE(checkOperatorConsistency(site("User-agent: GPTBot\nDisallow: /\n").report).empty());

    // Two disallowed tokens of the same class: nothing.
    const Site same = site("User-agent: GPTBot\nDisallow: /\n\nUser-agent: *\nDisallow: /\n");
    // The report is changed and not the robots.txt text, since the class comes from the agent's
    // entry. With OAI-SearchBot turned into a training agent, it and GPTBot no longer differ in
    // purpose. ChatGPT-User also inherits the refusal here and gives no finding either.
    AgentReadinessReport report = same.report;
    for (auto& agent : report.agents) {
        if (agent.entry.id == "oai-searchbot")
            agent.entry.agentClass = AgentClass::aiTraining;
    }
    EXPECT_TRUE(checkOperatorConsistency(report).empty());
}

TEST(AgentRobotsChecks, ApplebotFallback) {
    // Begins with the full stop that ends the sentence before it, so the expected texts in the
    // table stop at the closing bracket.
    const std::string apple =
        ". Apple: \"If robots instructions don't mention Applebot but mention Googlebot, the "
        "Apple robot will follow Googlebot instructions.\"";
    struct Case {
        const char* name;
        const char* robots;
        const char* start;
        std::optional<std::string> detail;
    };
    // A finding needs three things: no Applebot group, a Googlebot group, and different answers
    // from that group and from * for the start URL. The last three cases each take away one of
    // them. A missing * group counts as permission and is named as such, while a Googlebot group
    // whose rules don't match, like /x for the root URL, also permits but gets no bracket.
    const Case cases[] = {
        {"the Googlebot group keeps it out, the * group lets it in",
         "User-agent: Googlebot\nDisallow: /\n\nUser-agent: *\nAllow: /\n", "https://a.example/",
         "No User-agent: Applebot group. The Googlebot group asks crawlers not to crawl the start "
         "URL (`Disallow: /`, line 2), while the * group allows it (`Allow: /`, line 5)" +
             apple},
        {"no * group", "User-agent: Googlebot\nDisallow: /private/\n", "https://a.example/private/",
         "No User-agent: Applebot group. The Googlebot group asks crawlers not to crawl the start "
         "URL (`Disallow: /private/`, line 2), while the * group allows it (no * group)" +
             apple},
        {"a * group without a deciding rule, the Googlebot group letting it in",
         "User-agent: Googlebot\nAllow: /shop/\n\nUser-agent: *\nDisallow: /shop/\n",
         "https://a.example/shop/",
         "No User-agent: Applebot group. The Googlebot group allows the start URL (`Allow: "
         "/shop/`, line 2), while the * group asks crawlers not to crawl it (`Disallow: /shop/`, "
         "line 5)" +
             apple},
        {"a Googlebot group with no deciding rule",
         "User-agent: Googlebot\nDisallow: /x\n\nUser-agent: *\nDisallow: /\n",
         "https://a.example/",
         "No User-agent: Applebot group. The Googlebot group allows the start URL, while the * "
         "group asks crawlers not to crawl it (`Disallow: /`, line 5)" +
             apple},
        {"both agree", "User-agent: Googlebot\nDisallow: /\n\nUser-agent: *\nDisallow: /\n",
         "https://a.example/", std::nullopt},
        {"Applebot has its own group",
         "User-agent: Applebot\nUser-agent: Googlebot\nDisallow: /\n\nUser-agent: *\nAllow: /\n",
         "https://a.example/", std::nullopt},
        {"no Googlebot group", "User-agent: *\nDisallow: /\n", "https://a.example/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Site s = site(c.robots, c.start);
        const auto findings = checked(checkApplebotFallback(s.report, s.facts, s.start));
        if (!c.detail) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        // Stops this case if the count is wrong, since the comparisons that follow read the first
        // finding.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].code, IssueCode::agentApplebotFollowsGooglebotGroup);
        EXPECT_EQ(findings[0].subject, "applebot");
        EXPECT_EQ(findings[0].url, robotsURL);
        EXPECT_EQ(findings[0].detail, *c.detail);
    }

    // The same input as the second case, now for its evidence. With no * group, that record has
    // null for group, text and line and yet allowed is true, which is how permission by default is
    // told apart from permission by a rule.
    const Site s =
        site("User-agent: Googlebot\nDisallow: /private/\n", "https://a.example/private/");
    const auto findings = checkApplebotFallback(s.report, s.facts, s.start);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText(
            {robotsTxtEvidence("googlebot_rule",
                               "Googlebot group's verdict for the start URL (Applebot follows it)",
                               Role::observed,
                               Value::records({{{"group", Scalar::text("googlebot")},
                                                {"text", Scalar::text("Disallow: /private/")},
                                                {"line", Scalar::integer(2)},
                                                {"allowed", Scalar::boolean(false)}}})),
             robotsTxtEvidence("star_rule", "* group's verdict for the start URL", Role::observed,
                               Value::records({{{"group", Scalar::null()},
                                                {"text", Scalar::null()},
                                                {"line", Scalar::null()},
                                                {"allowed", Scalar::boolean(true)}}}))}));
}

TEST(AgentRobotsChecks, ContentSignalConflicts) {
    struct Case {
        const char* name;
        const char* robots;
        std::vector<std::string> subjects;
        std::vector<std::string> details;
    };
    // Two conflicts are looked for. One is ai-train=no beside training agents that have their own
    // group without a Disallow rule; the other is search=no while Googlebot may crawl the start
    // URL. Agents are gathered into one finding per key, so GPTBot and CCBot share one.
    const Case cases[] = {
        {"two training agents allowed in their own groups",
         "Content-Signal: ai-train=no\n\nUser-agent: GPTBot\nAllow: /\n\nUser-agent: CCBot\n"
         "Allow: /\n",
         {"ai-train"},
         {"Line 1 `Content-Signal: ai-train=no` says ai-train=no, while robots.txt names GPTBot, "
          "CCBot in their own groups with no Disallow rule."}},
        {"the first refusing line, one agent, and the search conflict after it",
         "Content-Signal: ai-train=yes\nContent-Signal: search=no, ai-train=No\n\n"
         "User-agent: Google-Extended\nAllow: /\n",
         {"ai-train", "search"},
         {"Line 2 `Content-Signal: search=no, ai-train=No` says ai-train=no, while robots.txt "
          "names Google-Extended in its own group with no Disallow rule.",
          "Line 2 `Content-Signal: search=no, ai-train=No` says search=no, while robots.txt "
          "allows Googlebot to crawl the start URL."}},
        {"training agents that only inherit the * group",
         "Content-Signal: ai-train=no\nUser-agent: *\nAllow: /\n",
         {},
         {}},
        {"an own group with a Disallow rule",
         "Content-Signal: ai-train=no\nUser-agent: GPTBot\nDisallow: /private/\n",
         {},
         {}},
        {"search=no while Googlebot may not crawl",
         "Content-Signal: search=no\nUser-agent: Googlebot\nDisallow: /\n",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Site s = site(c.robots);
        const auto findings = checked(checkContentSignalConflicts(s.report, s.facts, s.start));
        EXPECT_EQ(subjects(findings), c.subjects);
        EXPECT_EQ(details(findings), c.details);
        for (const auto& finding : findings) {
            EXPECT_EQ(finding.code, IssueCode::agentContentSignalConflictsWithRules);
            EXPECT_EQ(finding.url, robotsURL);
        }
    }

    // One line carries both refusals, so it must lead to two separate findings that rest on the
    // same signal.
    const Site s = site("Content-Signal: search=no, ai-train=no\nUser-agent: GPTBot\nAllow: /\n");
    const auto findings = checkContentSignalConflicts(s.report, s.facts, s.start);
    ASSERT_EQ(findings.size(), 2u);
    // Shared by both comparisons below, because the two findings start with the same line number
    // and the same quoted text.
    const auto line =
        robotsTxtEvidence("signal_line", "Content-Signal line", Role::observed, Value::integer(1));
    const auto text = robotsTxtEvidence("signal_text", "Content-Signal as written", Role::observed,
                                        Value::text("Content-Signal: search=no, ai-train=no"));
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({line, text,
                         robotsTxtEvidence(
                             "allowed_agents",
                             "Training agents named in their own group, with no Disallow rule",
                             Role::observed,
                             Value::records({{{"agent_id", Scalar::text("gptbot")},
                                              {"agent_name", Scalar::text("GPTBot")},
                                              {"operator", Scalar::text("OpenAI")},
                                              {"group", Scalar::text("gptbot")},
                                              {"rule", Scalar::text("Allow: /")},
                                              {"line", Scalar::integer(3)}}}))}));
    // Googlebot has no group here and there is no * group, so rule, line and group are null and
    // allowed is true. The robots.txt address is stored as text inside the record.
    EXPECT_EQ(
        itemsText(itemsOf(findings[1])),
        itemsText({line, text,
                   robotsTxtEvidence(
                       "googlebot_verdict", "Googlebot's verdict for the start URL", Role::observed,
                       Value::records({{{"crawler", Scalar::text("googlebot")},
                                        {"allowed", Scalar::boolean(true)},
                                        {"rule", Scalar::null()},
                                        {"line", Scalar::null()},
                                        {"group", Scalar::null()},
                                        {"robots_url", Scalar::text(robotsURL)},
                                        {"unreachable", Scalar::boolean(false)}}}))}));
}

TEST(AgentRobotsChecks, StepsInOrder) {
    const CrawlFacts facts = testing::crawlFacts(
        "https://a.example/", "Content-Signal: search=no\n# END Cloudflare Managed Content\n"
                              "User-agent: GPTBot\nDisallow: /\n\nUser-agent: CCBot\nAllow: /\n\n"
                              "User-agent: Googlebot\nAllow: /\n\nUser-agent: *\nDisallow: /\n");
    const URL start = testing::url("https://a.example/");
    // Maps a finding to the step that produces it. Four codes share step 2, since they come from
    // the same check and differ by the agent's class. A code missing here becomes -1, which
    // appears in neither expected list and so fails the test.
    const auto stepOf = [](IssueCode code) {
        switch (code) {
        case IssueCode::agentContentSignalFound:
            return 0;
        case IssueCode::agentCloudflareManagedRobots:
            return 1;
        case IssueCode::agentAISearchDisallowed:
        case IssueCode::agentUserFetchDisallowed:
        case IssueCode::agentTrainingDisallowed:
        case IssueCode::agentPreviewFetcherDisallowed:
            return 2;
        case IssueCode::agentPolicyInconsistentWithinOperator:
            return 3;
        case IssueCode::agentApplebotFollowsGooglebotGroup:
            return 4;
        case IssueCode::agentContentSignalConflictsWithRules:
            return 5;
        case IssueCode::agentTrainingPolicyMixed:
            return 6;
        default:
            return -1;
        }
    };
    const auto steps = [&](const AnalyzerConfiguration& configuration) {
        std::vector<int> result;
        for (const auto& finding : checked(checkAgentRobots(facts, start, configuration)))
            result.push_back(stepOf(finding.code));
        // Must run before the duplicates are removed. std::unique merges neighbours only, so a
        // step that came back later would remain as a second entry.
        EXPECT_TRUE(std::is_sorted(result.begin(), result.end()));
        // A step may give several findings, for instance one for each refused agent; afterwards
        // each run is a single number.
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    };
    EXPECT_EQ(steps({}), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Switching off page aggregation removes the mixed-policy finding, step 6, and leaves the
    // other steps as they were.
    AnalyzerConfiguration off;
    off.agentPageAggregation = false;
    EXPECT_EQ(steps(off), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The site analyzer appends the three agent-readiness site checks and puts
// everything into report order.
TEST(AgentRobotsChecks, ThroughTheSiteAnalyzer) {
    // Claude-SearchBot is refused while Googlebot, without a group of its own or a * group, may
    // crawl. That gives the page access check something to report for both pages.
    CrawlFacts facts = testing::crawlFacts(
        "https://a.example/", "User-agent: GPTBot\nUser-agent: Claude-SearchBot\nDisallow: /\n");
    // A found llms.txt gives the discovery check some facts to work on, so the comparison takes in
    // the third check as well.
    AgentDiscoveryProbe llms{.url = "https://a.example/llms.txt",
                             .outcome = AgentDiscoveryProbe::Outcome::found,
                             .statusCode = 200};
    llms.llmsTxt = LlmsTxtSummary::make(false, "A", false, {}, 0, 0);
    facts.agentDiscovery = AgentDiscoveryFacts{.llmsTxt = llms};
    const std::vector<PageSnapshot> pages{testing::htmlPage("https://a.example/"),
                                          testing::htmlPage("https://a.example/about")};
    const URL start = testing::url("https://a.example/");

    AnalyzerConfiguration configuration;
    // The same configuration object goes to the analyzer and to the direct calls below, so both
    // sides work with the same reference date.
    configuration.referenceDate = testing::referenceDate();
    for (const bool aggregation : {true, false}) {
        SCOPED_TRACE(aggregation);
        configuration.agentPageAggregation = aggregation;
        // Built inside the loop, after the flag is set, so that the analyzer receives the value
        // for this round.
        const SiteAnalyzer analyzer{PageAnalyzer{configuration}};
        std::vector<Finding> agentFindings;
        // The findings are read straight from the result of analyze(). Because findings is a data
        // member, the range-for keeps a returned temporary alive for the whole loop.
        for (const auto& finding :
             analyzer.analyze(pages, start, CrawlScope::host, facts).findings) {
            // The analyzer also reports on other subjects for these pages; filtering by the
            // category in the descriptor leaves what the three agent checks can be held against.
            if (descriptor(finding.code).category == IssueCategory::agentReadiness)
                agentFindings.push_back(finding);
        }
        // The expected list comes from calling the checks directly with the same facts, pages and
        // configuration, so this test covers the wiring and the order, not the content of the
        // findings.
        std::vector<Finding> expected = checkAgentRobots(facts, start, configuration);
        for (auto& finding : checkAgentPageAccess(facts, pages, configuration))
            expected.push_back(std::move(finding));
        for (auto& finding : checkAgentDiscovery(facts, configuration))
            expected.push_back(std::move(finding));
        // The analyzer's list is compared as it comes, and just the expected one is sorted;
        // sorting both would hide a wrong order.
        EXPECT_EQ(agentFindings, Finding::sorted(expected));
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(agentFindings));
        // Guards against an equality in which both sides lack the page findings. With aggregation
        // on there is one for each of the two pages; with it off there is none.
        EXPECT_EQ(std::count_if(agentFindings.begin(), agentFindings.end(),
                                [](const Finding& finding) {
                                    return finding.code ==
                                           IssueCode::agentPageAISearchDisallowedSome;
                                }),
                  aggregation ? 2 : 0);
    }
}

} // namespace
} // namespace vantorel
