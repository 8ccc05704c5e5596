/*
 * Builds findings from parsed robots.txt rules. checkAgentRobots runs checkRobotsTxtSignals on
 * each parsed file, then makes one AgentReadinessReport for the start URL and hands it to the
 * other checks. Those read the report and the crawl facts without changing them, so their order
 * only sets the order of the findings. The checks here pair a sentence from the text builders with
 * items from AgentRobotsEvidence, and agentFinding joins the two. The selectors keep the tests for
 * a disallowed agent and for Googlebot's access the same across checks.
 */
#include <VantorelAnalysis/AgentReadiness/AgentLabel.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsEvidence.h>
#include <VantorelAnalysis/AgentReadiness/AgentTrainingOptOut.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

namespace vantorel {

namespace {

using Agent = AgentReadinessReport::Agent;
using Text::integerText;

// Limits how many Content-Signal lines the finding's text spells out: of 7 lines, 5 are summarized
// and 2 go into the count of the rest.
constexpr std::int64_t summarizedSignals = 5;
// Limits only the rules quoted in the text; trainingSignalGroupEvidence still receives the full
// list.
constexpr std::size_t listedTrainingRules = 3;
// Goes between quotation marks after "Apple:" in the Applebot finding, so a change of wording here
// changes what is attributed to Apple.
constexpr std::string_view appleQuotation =
    "If robots instructions don't mention Applebot but mention Googlebot, the Apple robot will "
    "follow Googlebot instructions.";

// Takes the new findings by value and moves them out one by one. The checks' return values are
// temporaries, so no finding is copied on the way.
void append(std::vector<Finding>& to, std::vector<Finding> findings) {
    to.insert(to.end(), std::make_move_iterator(findings.begin()),
              std::make_move_iterator(findings.end()));
}

// Takes its strings and items by value and moves them on, so a caller that passes
// std::move(detail) must not read detail afterwards.
Finding agentFinding(IssueCode code, std::string url, std::string subject, std::string detail,
                     std::vector<EvidenceItem> items) {
    return Finding::make(code, std::move(url), std::move(subject), std::move(detail), std::nullopt,
                         FindingEvidence{std::move(items)});
}

std::string backticked(const RobotsTxt::Rule& rule) {
    return "`" + rule.text() + "`";
}

// --- Text builders -------------------------------------------------------------

// "line 3: `Content-Signal: ai-train=no` (User-agent: gptbot)"
std::string summary(const ContentSignal& signal) {
    std::string text = "line " + integerText(signal.line) + ": `" + signal.text + "` (";
    text += signal.userAgents.empty() ? "before any User-agent line"
                                      : "User-agent: " + joinedText(signal.userAgents, ", ");
    // The note on undefined keys belongs inside the parenthesis opened above, so the closing one
    // is added only at the return.
    if (const auto keys = undefinedKeys(signal); !keys.empty())
        text += "; " + joinedText(keys, ", ") + " is not one of the three keys Cloudflare defines";
    return text + ")";
}

// "line 4" and "User-agent: gptbot", as far as they are known.
std::vector<std::string> ruleWhereabouts(const std::optional<RobotsTxt::Rule>& rule,
                                         const std::optional<std::string>& group) {
    // Returns zero to two entries. A group can be known without a rule, or a rule without its
    // line, so callers test for an empty list before they open a parenthesis.
    std::vector<std::string> list;
    if (rule && rule->line)
        list.push_back("line " + integerText(*rule->line));
    if (group)
        list.push_back("User-agent: " + *group);
    return list;
}

// Picks the wording from two questions: does the agent send requests, and does a rule shut it out
// of the whole origin? An agent that sends requests gets the origin sentence or the start URL
// sentence. A control token gets an opt-out sentence that names either scope.
std::string disallowSentence(const Agent& agent, const URL& startURL) {
    const std::string label = agentLabel(agent.entry);
    const std::string& start = startURL.absoluteString();
    const auto& everything = agent.disallowedEverything;

    // Handled apart and returned early, because this sentence names the group and rule in its own
    // words and needs no list of whereabouts.
    if (agent.entry.sendsRequests && everything) {
        std::string text =
            "robots.txt asks " + label +
            " not to crawl any URL on this origin: the User-agent: " + everything->group +
            " group has " + backticked(everything->rule);
        if (everything->rule.line)
            text += " (line " + integerText(*everything->rule.line) + ")";
        return text + " and no Allow rule.";
    }

    // Both stay empty if the agent has neither an origin-wide rule nor a verdict; the sentences
    // below then leave out the rule and the parenthesis.
    std::optional<RobotsTxt::Rule> rule;
    std::optional<std::string> group;
    // An agent that sends requests and has an origin-wide rule has returned already, so only
    // control tokens take the rule from there. The rest fall back to the verdict for the start
    // URL.
    if (!agent.entry.sendsRequests && everything) {
        rule = everything->rule;
        group = everything->group;
    } else if (agent.verdict) {
        rule = agent.verdict->rule;
        group = agent.verdict->group;
    }
    const std::vector<std::string> where = ruleWhereabouts(rule, group);

    if (agent.entry.sendsRequests) {
        std::string text = "robots.txt asks " + label + " not to crawl the start URL " + start;
        if (rule)
            text += ": " + backticked(*rule);
        if (!where.empty())
            text += " (" + joinedText(where, ", ") + ")";
        return text + ".";
    }
    std::string text = "robots.txt uses the control token " + label + " to opt " +
                       (everything ? std::string("the whole origin") : "the start URL " + start) +
                       " out:";
    if (rule)
        text += " " + backticked(*rule);
    return text + (where.empty() ? "." : " (" + joinedText(where, ", ") + ").");
}

// Starts with a space.
std::string robotsComplianceNote(const AgentEntry& entry) {
    // Follows a finished sentence in the same detail string, so each non-empty result brings its
    // own leading space and full stop or closing quotation mark.
    const std::string& op = entry.operatorName;
    // A control token never reaches the switch: it fetches nothing itself, so whether it obeys
    // robots.txt is not a question to answer.
    if (!entry.sendsRequests) {
        std::string note = " The token sends no requests; it governs how content fetched by " + op +
                           "'s other crawlers may be used.";
        if (entry.robotsNote)
            note += " " + op + ": \"" + *entry.robotsNote + "\"";
        return note;
    }
    switch (entry.robotsTxtCompliance) {
    case RobotsTxtCompliance::documentedObeys:
        return " " + op + " documents that " + entry.name + " follows robots.txt.";
    // The operator's own words take the place of the general sentence when the registry has them,
    // so the two never appear together.
    case RobotsTxtCompliance::documentedMayNotApply:
        return entry.robotsNote ? " " + op + " says: \"" + *entry.robotsNote + "\""
                                : " " + op + " says robots.txt may not apply to it.";
    case RobotsTxtCompliance::notDocumented:
        return " " + op + "'s page doesn't say whether " + entry.name + " follows robots.txt.";
    }
    // Reached only for a value that no case above handles; the finding then simply ends without a
    // note.
    return {};
}

// " by `Disallow: /` (line 3)"
std::string byClause(const RobotsTxt::Rule& rule) {
    // Leaves out the line number when the rule has none, giving just " by `Disallow: /`".
    std::string text = " by " + backticked(rule);
    if (rule.line)
        text += " (line " + integerText(*rule.line) + ")";
    return text;
}

// " (`Disallow: /`, line 3)"
std::string parenthesisClause(const RobotsTxt::Rule& rule) {
    // Differs from byClause in putting rule and line into one parenthesis, so the closing sign has
    // to wait until the optional line is added.
    std::string text = " (" + backticked(rule);
    if (rule.line)
        text += ", line " + integerText(*rule.line);
    return text + ")";
}

// --- Selectors ----------------------------------------------------------------

// The first line whose answer for the key is no.
const ContentSignal* firstSignal(const AgentReadinessReport& report, std::string_view key) {
    // The pointer refers to an element of report.contentSignals and must not outlive the report.
    // Null means that no line says no, which callers use to skip their check.
    for (const auto& signal : report.contentSignals) {
        if (signal.allows(key) == false)
            return &signal;
    }
    return nullptr;
}

// By operator name in ascending order, registry order within each.
std::map<std::string, std::vector<const Agent*>>
agentsByOperator(const std::vector<const Agent*>& agents) {
    // checkOperatorConsistency emits findings while it walks this map, so the map's key order
    // becomes the order of those findings.
    std::map<std::string, std::vector<const Agent*>> byOperator;
    for (const Agent* agent : agents)
        byOperator[agent->entry.operatorName].push_back(agent);
    return byOperator;
}

// An exact verdict against the start URL, or a rule that keeps the agent out
// of the whole origin.
bool isDisallowed(const Agent& agent) {
    // An inexact verdict fails the test even if disallowedEverything is set. A true result also
    // guarantees that agent.verdict holds a value, which checkDisallowedAgents and
    // checkOperatorConsistency rely on when they dereference it without a test.
    return agent.verdict && agent.verdict->isExact &&
           (!agent.verdict->allowed || agent.disallowedEverything);
}

std::optional<RobotsVerdict> googlebotVerdict(const CrawlFacts& facts, const URL& startURL) {
    return facts.robotsVerdict(startURL.absoluteString(), SearchCrawler::googlebot);
}

// A missing verdict, a refusal and an unreachable robots.txt all count as "may not". The last one
// does so even if its allowed flag is true.
bool googlebotMayCrawl(const std::optional<RobotsVerdict>& verdict) {
    return verdict && verdict->allowed && !verdict->unreachable;
}

// Both phrases take the URL as their object, so they fit before "the start URL" as well as before
// "it" in the Applebot sentence.
std::string_view crawlVerb(bool allowed) {
    return allowed ? "allows" : "asks crawlers not to crawl";
}

} // namespace

// Gives up to three findings in a fixed order: Content-Signal lines, the training-signal group,
// the Cloudflare markers. Each block stands alone, so a file without signals can still yield the
// other two.
std::vector<Finding> checkRobotsTxtSignals(const RobotsTxt& robotsTxt, const RobotsTxtFact& fact) {
    std::vector<Finding> findings;

    if (const auto& signals = robotsTxt.contentSignals; !signals.empty()) {
        std::vector<std::string> summaries;
        summaries.reserve(signals.size());
        for (const auto& signal : signals)
            summaries.push_back(summary(signal));
        // The rest is only counted; the evidence lists every line.
        std::string detail =
            Text::countedText(static_cast<std::int64_t>(signals.size()), "Content-Signal line",
                              "Content-Signal lines") +
            ": " + Text::joinedWithRest(summaries, summarizedSignals, "; ", "; and ") + ".";
        // The text follows the order of the contentSignals vector, while contentSignalEvidence
        // sorts a copy by line number.
        findings.push_back(agentFinding(IssueCode::agentContentSignalFound, fact.url, "",
                                        std::move(detail), contentSignalEvidence(signals)));
    }

    // Takes the first group that lists the token among its agents; a later group with the same
    // token doesn't add a second finding.
    const auto trainingGroup =
        std::find_if(robotsTxt.groups.begin(), robotsTxt.groups.end(), [](const auto& group) {
            return std::find(group.agents.begin(), group.agents.end(),
                             AgentReadinessReport::trainingSignalUserAgent) != group.agents.end();
        });
    if (trainingGroup != robotsTxt.groups.end()) {
        const std::string token(AgentReadinessReport::trainingSignalUserAgent);
        std::string detail = "User-Agent: " + token + " group";
        if (trainingGroup->line)
            detail += " at line " + integerText(*trainingGroup->line);
        // A group without rules is still reported, since the presence of the token is what the
        // finding is about.
        if (trainingGroup->rules.empty()) {
            detail += " with no rules.";
        } else {
            std::vector<std::string> rules;
            // The smaller of the two sizes bounds the loop: a group of 5 rules quotes the first 3,
            // a group of 2 quotes both.
            for (std::size_t i = 0; i < std::min(trainingGroup->rules.size(), listedTrainingRules);
                 ++i)
                rules.push_back(backticked(trainingGroup->rules[i]));
            detail += " with " + joinedText(rules, ", ") + ".";
        }
        findings.push_back(
            agentFinding(IssueCode::agentTrainingSignalFound, fact.url, token, std::move(detail),
                         trainingSignalGroupEvidence(trainingGroup->rules, trainingGroup->line)));
    }

    if (const auto& markers = robotsTxt.cloudflareManaged; markers && markers->hasAnyMarker()) {
        std::vector<std::string> parts;
        if (markers->policyLine)
            parts.push_back("Content Signals Policy at line " + integerText(*markers->policyLine));
        if (markers->beginLine) {
            std::string part = "managed block from line " + integerText(*markers->beginLine);
            if (markers->endLine)
                part += " to line " + integerText(*markers->endLine);
            parts.push_back(std::move(part));
        } else if (markers->endLine) {
            parts.push_back("end of a managed block at line " + integerText(*markers->endLine));
        }
        findings.push_back(agentFinding(IssueCode::agentCloudflareManagedRobots, fact.url, "",
                                        "Cloudflare markers: " + joinedText(parts, "; ") + ".",
                                        managedBlockEvidence(*markers)));
    }
    return findings;
}

// Walks the report's agents and gives each disallowed one at most one finding, with a code chosen
// by its class. Classes other than preview also require that Googlebot may crawl the start URL: a
// site closed to Googlebot as well isn't singling out AI agents.
std::vector<Finding> checkDisallowedAgents(const AgentReadinessReport& report,
                                           const CrawlFacts& facts, const URL& startURL) {
    // Worked out once before the loop, since the answer depends on the start URL and not on the
    // agent.
    const bool googlebotMay = googlebotMayCrawl(googlebotVerdict(facts, startURL));
    std::vector<Finding> findings;
    for (const Agent& agent : report.agents) {
        if (!isDisallowed(agent))
            continue;
        // Stays empty when the class has no code or its condition fails, and the agent is then
        // skipped after the switch.
        std::optional<IssueCode> code;
        switch (agent.entry.agentClass) {
        case AgentClass::aiSearch:
            if (googlebotMay)
                code = IssueCode::agentAISearchDisallowed;
            break;
        case AgentClass::userFetch:
            if (googlebotMay)
                code = IssueCode::agentUserFetchDisallowed;
            break;
        // Control tokens share the training code; disallowSentence and robotsComplianceNote tell
        // the two apart in the text.
        case AgentClass::aiTraining:
        case AgentClass::controlToken:
            if (googlebotMay)
                code = IssueCode::agentTrainingDisallowed;
            break;
        // The only class reported without asking about Googlebot.
        case AgentClass::preview:
            // A rule for the whole origin alone is not enough: the start URL
            // itself must be refused.
            if (!agent.verdict->allowed)
                code = IssueCode::agentPreviewFetcherDisallowed;
            break;
        // These classes get no finding even when disallowed. They are listed instead of covered by
        // a default, so a compiler can warn when a new AgentClass has no case.
        case AgentClass::searchIndex:
        case AgentClass::browserAgent:
        case AgentClass::other:
            break;
        }
        if (!code)
            continue;
        std::string detail = disallowSentence(agent, startURL);
        // True at this point because the aiSearch code is set only when googlebotMay holds.
        if (agent.entry.agentClass == AgentClass::aiSearch)
            detail += " Googlebot may crawl the start URL.";
        detail += robotsComplianceNote(agent.entry);
        findings.push_back(agentFinding(*code, report.robotsURL, agent.entry.id, std::move(detail),
                                        agentDisallowEvidence(agent, startURL)));
    }
    return findings;
}

// A finding needs two disallowed tokens of one operator in different classes, one named in its own
// group and one caught by the * group. If a training token has its own Disallow group and the
// operator's search token has none but is refused by *, the result is one finding with the search
// token as its subject.
std::vector<Finding> checkOperatorConsistency(const AgentReadinessReport& report) {
    std::vector<const Agent*> candidates;
    for (const Agent& agent : report.agents) {
        if (agent.entry.agentClass == AgentClass::aiSearch ||
            agent.entry.agentClass == AgentClass::aiTraining)
            candidates.push_back(&agent);
    }
    std::vector<Finding> findings;
    for (const auto& [operatorName, agents] : agentsByOperator(candidates)) {
        std::vector<const Agent*> named;
        std::vector<const Agent*> inherited;
        for (const Agent* agent : agents) {
            // Has to come before the match tests below, which dereference the verdict.
            if (!isDisallowed(*agent))
                continue;
            // Any other kind of match, such as a documented fallback, lands in neither list and
            // takes no part in the comparison.
            if (agent->verdict->match == AgentGroupMatch::own)
                named.push_back(agent);
            else if (agent->verdict->match == AgentGroupMatch::star)
                inherited.push_back(agent);
        }
        // Each inherited token yields at most one finding. It is compared with the first named
        // token of the other class, even if several would qualify.
        for (const Agent* star : inherited) {
            const auto other = std::find_if(named.begin(), named.end(), [&](const Agent* agent) {
                return agent->entry.agentClass != star->entry.agentClass;
            });
            if (other == named.end())
                continue;
            // The first star dereferences the iterator, the second the Agent pointer it yields.
            const Agent& own = **other;
            std::string detail = "robots.txt names " + own.entry.name + " (" +
                                 std::string(rawValue(own.entry.agentClass)) +
                                 ") in its own group, but " + star->entry.name + " (" +
                                 std::string(rawValue(star->entry.agentClass)) +
                                 ") has no group and is asked to stay away by the * group";
            if (star->verdict->rule)
                detail += byClause(*star->verdict->rule);
            detail += ". " + operatorName + " documents them as separate tokens.";
            findings.push_back(agentFinding(IssueCode::agentPolicyInconsistentWithinOperator,
                                            report.robotsURL, star->entry.id, std::move(detail),
                                            inheritedRuleEvidence(*star, own)));
        }
    }
    return findings;
}

// Compares the verdict Applebot gets through the Googlebot group with the one the * group would
// give it, and reports only a difference that changes the answer for the start URL.
std::vector<Finding> checkApplebotFallback(const AgentReadinessReport& report,
                                           const CrawlFacts& facts, const URL& startURL) {
    const auto applebot =
        std::find_if(report.agents.begin(), report.agents.end(),
                     [](const Agent& agent) { return agent.entry.id == "applebot"; });
    // The order of the tests matters: the iterator must be valid before verdict is read, and
    // verdict must hold a value before match is.
    if (applebot == report.agents.end() || !applebot->verdict ||
        applebot->verdict->match != AgentGroupMatch::documentedFallback)
        return {};
    // The report holds no * verdict for this comparison, so the parsed rules are needed to work it
    // out.
    if (!facts.robotsTxt || !facts.robotsTxt->rules)
        return {};
    const AgentRobotsVerdict& viaGooglebot = *applebot->verdict;
    // No tokens: the * groups decide. (A bare {} would pick the SearchCrawler
    // overload and ask for Googlebot.)
    const RobotsTxt::Verdict star =
        facts.robotsTxt->rules->verdict(startURL, std::vector<std::string>{});
    // If both groups allow or both refuse, the fallback has no effect. With a Googlebot group that
    // allows and a * group that refuses, the check goes on.
    if (viaGooglebot.allowed == star.allowed)
        return {};

    std::string detail = "No User-agent: Applebot group. The Googlebot group " +
                         std::string(crawlVerb(viaGooglebot.allowed)) + " the start URL";
    if (viaGooglebot.rule)
        detail += parenthesisClause(*viaGooglebot.rule);
    detail += ", while the * group " + std::string(crawlVerb(star.allowed)) + " it";
    // Without a * group the sentence says so, to explain where the verdict comes from. If the
    // group exists but no rule decided, nothing is added.
    if (!star.group)
        detail += " (no * group)";
    else if (star.rule)
        detail += parenthesisClause(*star.rule);
    detail += ". Apple: \"" + std::string(appleQuotation) + "\"";
    return {agentFinding(IssueCode::agentApplebotFollowsGooglebotGroup, report.robotsURL,
                         "applebot", std::move(detail), applebotEvidence(viaGooglebot, star))};
}

// Tests two preferences independently, ai-train and search, so the result holds up to two
// findings, told apart by their subject.
std::vector<Finding> checkContentSignalConflicts(const AgentReadinessReport& report,
                                                 const CrawlFacts& facts, const URL& startURL) {
    std::vector<Finding> findings;
    if (const ContentSignal* training = firstSignal(report, "ai-train")) {
        std::vector<const Agent*> allowedInOwnGroup;
        for (const Agent& agent : report.agents) {
            // The match must be the agent's own group, because the sentence below says that
            // robots.txt names it. An agent allowed only through the * group wouldn't bear that
            // out.
            if (AgentTrainingOptOut::isTrainingClass(agent.entry.agentClass) && agent.verdict &&
                agent.verdict->match == AgentGroupMatch::own &&
                agent.access() == AgentReadinessReport::Access::allowed)
                allowedInOwnGroup.push_back(&agent);
        }
        if (!allowedInOwnGroup.empty()) {
            std::vector<std::string> names;
            for (const Agent* agent : allowedInOwnGroup)
                names.push_back(agent->entry.name);
            std::string detail = "Line " + integerText(training->line) + " `" + training->text +
                                 "` says ai-train=no, while robots.txt names " +
                                 joinedText(names, ", ") + " in " +
                                 (names.size() == 1 ? "its own group" : "their own groups") +
                                 " with no Disallow rule.";
            findings.push_back(agentFinding(
                IssueCode::agentContentSignalConflictsWithRules, report.robotsURL, "ai-train",
                std::move(detail), trainingSignalConflictEvidence(*training, allowedInOwnGroup)));
        }
    }
    if (const ContentSignal* search = firstSignal(report, "search")) {
        const auto googlebot = googlebotVerdict(facts, startURL);
        // This test also ensures that the optional holds a value, so *googlebot can be
        // dereferenced for the evidence.
        if (googlebotMayCrawl(googlebot)) {
            std::string detail = "Line " + integerText(search->line) + " `" + search->text +
                                 "` says search=no, while robots.txt allows Googlebot to crawl "
                                 "the start URL.";
            findings.push_back(agentFinding(IssueCode::agentContentSignalConflictsWithRules,
                                            report.robotsURL, "search", std::move(detail),
                                            searchSignalConflictEvidence(*search, *googlebot)));
        }
    }
    return findings;
}

// Works in two stages. The first covers every parsed robots.txt among the facts, the second only
// facts.robotsTxt as seen from the start URL.
std::vector<Finding> checkAgentRobots(const CrawlFacts& facts, const URL& startURL,
                                      const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    for (const RobotsTxtFact* fact : facts.robotsTxtFacts()) {
        if (fact->outcome == RobotsTxtFact::Outcome::parsed && fact->rules)
            append(findings, checkRobotsTxtSignals(*fact->rules, *fact));
    }
    const auto report = AgentReadinessReport::make(facts.robotsTxt, startURL);
    // Returns the signal findings gathered so far rather than an empty list, because they don't
    // depend on the report. The checks below dereference it, so this test must come first.
    if (!report || report->outcome != RobotsTxtFact::Outcome::parsed)
        return findings;
    append(findings, checkDisallowedAgents(*report, facts, startURL));
    append(findings, checkOperatorConsistency(*report));
    append(findings, checkApplebotFallback(*report, facts, startURL));
    append(findings, checkContentSignalConflicts(*report, facts, startURL));
    // The only check here that depends on the configuration, which can switch it off.
    append(findings, checkTrainingOptOut(*report, configuration));
    return findings;
}

} // namespace vantorel
