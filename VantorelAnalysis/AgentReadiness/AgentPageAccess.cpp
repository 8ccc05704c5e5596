/*
 * Judges one page URL against robots.txt for each AI-search agent and for Googlebot, and words the
 * result. The rules that matter are first cut out of the file per agent; a URL is then tested
 * against those small rule sets and each agent is sorted into one of three lists. The detail text
 * and the evidence are both built from these lists, so they must be given the same ones. Agent
 * entries are held by pointer into a static list, and the per-agent rule sets are matched to that
 * list by index.
 */
#include <VantorelAnalysis/AgentReadiness/AgentLabel.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccess.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsRuleEvidence.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace vantorel::AgentPageAccess {

namespace {

using Text::integerText;

// Rule texts in the clauses are cut to this many characters.
constexpr std::int64_t ruleTextLimit = 100;

// A file holding only the rules `rules` selects for the tokens, under the
// token that selected them. Group selection on it picks the same token and
// the same rules in the same order, so every verdict is the same.
RobotsTxt selectedFor(const RobotsTxt& rules, const std::vector<std::string>& tokens) {
    // No matching token means that no group applies, and the empty file stands for that. It is
    // still returned, so the caller gets one result per agent.
    RobotsTxt::MatchingRules matching = rules.matchingRules(tokens);
    if (!matching.token)
        return RobotsTxt();
    // The rules move over unchanged and keep their own line numbers, which agentClause prints.
    // Crawl delay and group line play no part in a verdict and are left empty.
    return RobotsTxt({RobotsTxt::Group{.agents = {*matching.token},
                                       .rules = std::move(matching.rules),
                                       .crawlDelay = std::nullopt,
                                       .line = std::nullopt}},
                     {});
}

std::vector<std::string> googlebotTokens() {
    const auto tokens = robotsTxtTokens(SearchCrawler::googlebot);
    return std::vector<std::string>(tokens.begin(), tokens.end());
}

// Keeps a pointer to entry, so it must be an element of aiSearchAgents() and not a temporary.
void sortInto(Classification& classification, const AgentEntry& entry,
              std::optional<AgentRobotsVerdict> verdict) {
    // An agent without a verdict ends up in none of the lists, and so is not counted in the totals
    // either.
    if (!verdict)
        return;
    // Exactness is tested first: an inexact verdict goes to undetermined whatever its allowed flag
    // says, and that flag is later reported as the * group's answer.
    auto& list = !verdict->isExact  ? classification.undetermined
                 : verdict->allowed ? classification.allowed
                                    : classification.disallowed;
    list.push_back(ClassifiedAgent{&entry, std::move(*verdict)});
}

// Dereferences entry, which is null in a default-made ClassifiedAgent; those made by sortInto have
// it set.
EvidenceRecord verdictRecord(const ClassifiedAgent& agent) {
    return agentVerdictRecord(*agent.entry, agent.verdict.group, agent.verdict.match,
                              agent.verdict.rule);
}

std::vector<EvidenceRecord> verdictRecords(const std::vector<ClassifiedAgent>& agents) {
    std::vector<EvidenceRecord> records;
    records.reserve(agents.size());
    for (const auto& agent : agents)
        records.push_back(verdictRecord(agent));
    return records;
}

} // namespace

const std::vector<AgentEntry>& aiSearchAgents() {
    // Initialized once, even with several threads, and not changed afterwards. The pointers in
    // ClassifiedAgent and the indices in SelectedRules depend on that.
    static const std::vector<AgentEntry> agents = [] {
        std::vector<AgentEntry> result;
        for (const auto& entry : AgentRegistry::entries()) {
            if (entry.agentClass == AgentClass::aiSearch && entry.hasRobotsToken())
                result.push_back(entry);
        }
        return result;
    }();
    return agents;
}

SelectedRules::SelectedRules(const RobotsTxt& rules)
    : m_googlebotRules(selectedFor(rules, googlebotTokens())) {
    // Adds one element for every agent, even an empty file, because classify pairs m_agentRules[i]
    // with agents[i]. Skipping an agent here would shift every later verdict to the wrong one.
    for (const auto& entry : aiSearchAgents())
        m_agentRules.push_back(selectedFor(rules, entry.matchTokens()));
}

Classification SelectedRules::classify(const URL& url) const {
    Classification classification;
    const auto& agents = aiSearchAgents();
    for (std::size_t i = 0; i < agents.size(); ++i)
        sortInto(classification, agents[i], agentVerdict(m_agentRules[i], url, agents[i]));
    return classification;
}

RobotsTxt::Verdict SelectedRules::googlebotVerdict(const URL& url) const {
    return m_googlebotRules.verdict(url, SearchCrawler::googlebot);
}

// The two conditions may be met by different groups: a file with a Googlebot group and a * group
// that disallows something qualifies, while one with only that * group does not, as it names no
// agent.
std::set<std::string> applicableRobotsURLs(const CrawlFacts& facts) {
    // Tokens of a group that makes a file relevant: Googlebot's and the
    // AI-search agents' own; and of a group whose disallow counts: the
    // agents' tokens and "*".
    std::unordered_set<std::string> named;
    std::unordered_set<std::string> disallowed;
    for (const auto& entry : aiSearchAgents()) {
        // The star is kept out of named, or every file with a * group would seem to name an agent.
        // The insert into named copies the token and has to come before the move into disallowed.
        for (auto& token : entry.matchTokens()) {
            if (token != "*")
                named.insert(token);
            disallowed.insert(std::move(token));
        }
    }
    for (const auto token : robotsTxtTokens(SearchCrawler::googlebot))
        named.insert(std::string(token));
    disallowed.insert("*");

    // Compares whole strings exactly, so group names and tokens must already be in the same letter
    // case.
    const auto namesAny = [](const RobotsTxt::Group& group,
                             const std::unordered_set<std::string>& tokens) {
        return std::any_of(group.agents.begin(), group.agents.end(),
                           [&](const std::string& agent) { return tokens.contains(agent); });
    };
    std::set<std::string> urls;
    for (const RobotsTxtFact* fact : facts.robotsTxtFacts()) {
        if (fact->outcome != RobotsTxtFact::Outcome::parsed || !fact->rules)
            continue;
        bool namesAgent = false;
        bool disallowsForAgent = false;
        // Both flags stay set once they are true, which lets separate groups satisfy them.
        for (const auto& group : fact->rules->groups) {
            namesAgent = namesAgent || namesAny(group, named);
            disallowsForAgent =
                disallowsForAgent ||
                (std::any_of(group.rules.begin(), group.rules.end(),
                             [](const RobotsTxt::Rule& rule) { return !rule.allow; }) &&
                 namesAny(group, disallowed));
            if (namesAgent && disallowsForAgent)
                break;
        }
        if (namesAgent && disallowsForAgent)
            urls.insert(fact->url);
    }
    return urls;
}

// Selects the rules anew on each call. To judge many pages against one file, keep a SelectedRules
// and call its classify.
Classification classify(const RobotsTxt& rules, const URL& url) {
    return SelectedRules(rules).classify(url);
}

// Without a rule, the clause is the label plus the group, if there is one; without either, it is
// the label alone.
std::string agentClause(const AgentEntry& entry, const AgentRobotsVerdict& verdict) {
    std::string clause = agentLabel(entry);
    std::vector<std::string> where;
    if (verdict.rule) {
        clause += ": `" + Text::cutWithinLimit(verdict.rule->text(), ruleTextLimit) + "`";
        if (verdict.rule->line)
            where.push_back("line " + integerText(*verdict.rule->line));
    }
    if (verdict.group)
        where.push_back("User-agent: " + *verdict.group);
    if (!where.empty())
        clause += " (" + joinedText(where, ", ") + ")";
    return clause;
}

// States that Googlebot may crawl the page without being given its verdict, so the caller has to
// have established that, and should pass at least one disallowed agent.
std::string detail(const std::vector<ClassifiedAgent>& disallowed,
                   const std::vector<ClassifiedAgent>& allowed,
                   const std::vector<ClassifiedAgent>& undetermined) {
    const auto k = static_cast<std::int64_t>(disallowed.size());
    const auto n =
        static_cast<std::int64_t>(disallowed.size() + allowed.size() + undetermined.size());
    // With 3 disallowed, 1 allowed and 1 undetermined agent this reads "3 of 5"; with 3 disallowed
    // and no others, "all 3". The test of k keeps three empty lists from reading "all 0".
    const std::string count = allowed.empty() && undetermined.empty() && k != 0
                                  ? "all " + integerText(k)
                                  : integerText(k) + " of " + integerText(n);

    std::vector<std::string> clauses;
    clauses.reserve(disallowed.size());
    for (const auto& agent : disallowed)
        clauses.push_back(agentClause(*agent.entry, agent.verdict));
    std::string text = "robots.txt asks " + count +
                       " documented AI search agents not to crawl this page, while Googlebot may "
                       "crawl it. " +
                       joinedText(clauses, "; ") + ".";
    if (!allowed.empty()) {
        std::vector<std::string> names;
        names.reserve(allowed.size());
        for (const auto& agent : allowed)
            names.push_back(agentLabel(*agent.entry));
        text += " Not asked to stay away: " + joinedText(names, ", ") + ".";
    }
    // Each undetermined agent gets its own sentence, because its operator is named and the *
    // group's answer can differ in meaning from an exact verdict.
    for (const auto& agent : undetermined) {
        text += " " + agentLabel(*agent.entry) + " has no group of its own, and " +
                agent.entry->operatorName +
                " documents a fallback to other search bots' rules that can't be computed "
                "exactly; the * group " +
                (agent.verdict.allowed ? "doesn't ask it" : "would ask it") + " to stay away.";
    }
    return text + " This is what robots.txt asks, not what the agents do.";
}

std::vector<EvidenceItem> evidence(const std::vector<ClassifiedAgent>& disallowed,
                                   const std::vector<ClassifiedAgent>& allowed,
                                   const std::vector<ClassifiedAgent>& undetermined,
                                   const RobotsVerdict& googlebot) {
    // The disallowed item is always present, while the next two appear only for a list that isn't
    // empty.
    std::vector<EvidenceItem> items{robotsTxtItem(
        "disallowed_agents", "AI search agents robots.txt asks not to crawl this page",
        EvidenceRole::observed, EvidenceValue::records(verdictRecords(disallowed)))};
    if (!allowed.empty())
        items.push_back(robotsTxtItem(
            "allowed_agents", "AI search agents it doesn't ask to stay away from this page",
            EvidenceRole::observed, EvidenceValue::records(verdictRecords(allowed))));
    if (!undetermined.empty()) {
        std::vector<EvidenceRecord> records;
        records.reserve(undetermined.size());
        for (const auto& agent : undetermined) {
            EvidenceRecord record = verdictRecord(agent);
            // The extra field marks the answer as the * group's, since an inexact verdict must not
            // pass for the agent's own.
            record["star_allowed"] = EvidenceScalar::boolean(agent.verdict.allowed);
            records.push_back(std::move(record));
        }
        items.push_back(robotsTxtItem(
            "undetermined_agents",
            "AI search agents whose documented fallback can't be computed (the * group's answer)",
            EvidenceRole::observed, EvidenceValue::records(std::move(records))));
    }
    items.push_back(robotsTxtItem(
        "googlebot_verdict", "Googlebot's verdict for this page", EvidenceRole::observed,
        EvidenceValue::records(
            {evidenceRecord(googlebot.rule, googlebot.group, googlebot.allowed)})));
    items.push_back(robotsTxtItem(
        "disallowed_count", "Asked not to crawl this page", EvidenceRole::measured,
        EvidenceValue::integer(static_cast<std::int64_t>(disallowed.size())), EvidenceUnit::items));
    // The same sum as n in detail, undetermined agents included, so text and evidence give the
    // same total.
    items.push_back(robotsTxtItem("agent_count", "Documented AI search agents",
                                  EvidenceRole::measured,
                                  EvidenceValue::integer(static_cast<std::int64_t>(
                                      disallowed.size() + allowed.size() + undetermined.size())),
                                  EvidenceUnit::items));
    // Taken from Googlebot's verdict, which therefore has to come from the same robots.txt file as
    // the three lists.
    items.push_back(EvidenceItem::make("robots_url", "robots.txt", EvidenceRole::reference,
                                       EvidenceOrigin::url,
                                       EvidenceValue::url(googlebot.robotsURL)));
    items.push_back(EvidenceItem::make("agent_registry_date", "Agent registry date",
                                       EvidenceRole::reference, EvidenceOrigin::agentRegistry,
                                       EvidenceValue::text(std::string(AgentRegistry::date))));
    return items;
}

} // namespace vantorel::AgentPageAccess
