#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>

#include <algorithm>

namespace vantorel {

namespace {

using Access = AgentReadinessReport::Access;
using Outcome = RobotsTxtFact::Outcome;

AgentReadinessReport::Agent agentFor(const AgentEntry& entry, const RobotsTxtFact& fact,
                                     const URL& startURL) {
    AgentReadinessReport::Agent agent{.entry = entry};
    if (!entry.hasRobotsToken())
        return agent;
    switch (fact.outcome) {
    case Outcome::parsed:
        agent.verdict = agentVerdict(*fact.rules, startURL, entry);
        agent.disallowedEverything = disallowEverythingRule(*fact.rules, entry);
        agent.hasDisallowRules = hasDisallowRules(*fact.rules, entry);
        break;
    case Outcome::unavailable:
        // No robots.txt asks nothing of anyone.
        agent.verdict = AgentRobotsVerdict{.agentID = entry.id,
                                           .allowed = true,
                                           .rule = std::nullopt,
                                           .group = std::nullopt,
                                           .match = AgentGroupMatch::none,
                                           .isExact = true};
        break;
    case Outcome::unreachable:
        break;
    }
    return agent;
}

bool namesTrainingSignal(const RobotsTxt::Group& group) {
    return std::find(group.agents.begin(), group.agents.end(),
                     AgentReadinessReport::trainingSignalUserAgent) != group.agents.end();
}

std::map<Access, std::int64_t> zeroCounts() {
    std::map<Access, std::int64_t> counts;
    for (const auto access : allCases<Access>())
        counts[access] = 0;
    return counts;
}

} // namespace

Access AgentReadinessReport::Agent::access() const {
    if (!entry.hasRobotsToken())
        return Access::noRobotsToken;
    if (!verdict)
        return Access::unknown;
    if (disallowedEverything)
        return Access::disallowedEverything;
    if (hasDisallowRules)
        return Access::partlyDisallowed;
    return verdict->allowed ? Access::allowed : Access::partlyDisallowed;
}

std::optional<AgentReadinessReport>
AgentReadinessReport::make(const std::optional<RobotsTxtFact>& robotsTxt, const URL& startURL) {
    if (!robotsTxt || !robotsTxt->covers(startURL))
        return std::nullopt;
    const RobotsTxtFact& fact = *robotsTxt;
    if (fact.outcome == Outcome::parsed && !fact.rules)
        return std::nullopt;

    AgentReadinessReport report{
        .registryDate = std::string(AgentRegistry::date),
        .startURL = startURL.absoluteString(),
        .robotsURL = fact.url,
        .outcome = fact.outcome,
    };
    for (const auto& entry : AgentRegistry::entries())
        report.agents.push_back(agentFor(entry, fact, startURL));

    if (fact.outcome == Outcome::parsed) {
        const RobotsTxt& rules = *fact.rules;
        report.contentSignals = rules.contentSignals;
        report.trainingSignalGroup =
            std::any_of(rules.groups.begin(), rules.groups.end(), namesTrainingSignal);
        if (rules.cloudflareManaged)
            report.cloudflareManaged = rules.cloudflareManaged->hasAnyMarker();
        report.unlistedUserAgents = namedUserAgents(rules).unlisted;
    }
    return report;
}

std::vector<AgentReadinessReport::ClassCounts> AgentReadinessReport::classCounts() const {
    std::vector<ClassCounts> result;
    for (const auto agentClass : allCases<AgentClass>()) {
        ClassCounts counts{.agentClass = agentClass, .counts = zeroCounts()};
        bool present = false;
        for (const auto& agent : agents) {
            if (agent.entry.agentClass != agentClass)
                continue;
            present = true;
            ++counts.counts[agent.access()];
        }
        if (present)
            result.push_back(std::move(counts));
    }
    return result;
}

std::vector<AgentClassRow> AgentReadinessReport::classRows() const {
    std::vector<AgentClassRow> rows;
    for (const auto agentClass : allCases<AgentClass>()) {
        AgentClassRow row{.agentClass = agentClass};
        std::vector<std::string> mayNotApply;
        std::vector<std::string> approximate;
        for (const auto& agent : agents) {
            if (agent.entry.agentClass != agentClass)
                continue;
            ++row.agentCount;
            switch (agent.access()) {
            case Access::allowed:
                ++row.allowed;
                break;
            case Access::disallowedEverything:
                ++row.disallowedEverything;
                break;
            case Access::partlyDisallowed:
                ++row.partlyDisallowed;
                break;
            case Access::unknown:
                ++row.unknown;
                break;
            case Access::noRobotsToken:
                ++row.withoutRobotsToken;
                break;
            }
            if (agent.entry.hasRobotsToken() &&
                agent.entry.robotsTxtCompliance == RobotsTxtCompliance::documentedMayNotApply)
                mayNotApply.push_back(agent.entry.name);
            if (agent.verdict && !agent.verdict->isExact)
                approximate.push_back(agent.entry.name);
        }
        if (row.agentCount == 0)
            continue;

        if (agentClass == AgentClass::controlToken)
            row.notes.emplace_back("Tokens only: they send no requests and govern how content "
                                   "fetched by the operator's other crawlers may be used");
        if (row.unknown > 0)
            row.notes.push_back(Text::integerText(row.unknown) +
                                " unknown: robots.txt was unreachable");
        if (row.withoutRobotsToken > 0)
            row.notes.push_back(Text::integerText(row.withoutRobotsToken) +
                                " with no documented robots.txt token, so robots.txt can't "
                                "address " +
                                (row.withoutRobotsToken == 1 ? "it" : "them"));
        if (!mayNotApply.empty())
            row.notes.push_back("Operators say robots.txt may not apply to " +
                                joinedText(mayNotApply, ", "));
        if (!approximate.empty())
            row.notes.push_back("Approximate for " + joinedText(approximate, ", ") +
                                ": the operator's fallback to other search bots' rules can't be "
                                "computed exactly");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> AgentReadinessReport::robotsOutcomeNote() const {
    switch (outcome) {
    case Outcome::parsed:
        return std::nullopt;
    case Outcome::unavailable:
        return "No robots.txt, so it asks nothing of any agent.";
    case Outcome::unreachable:
        return "robots.txt was unreachable, so what it asks of each agent is unknown.";
    }
    return std::nullopt;
}

std::string reportLine(const ContentSignal& signal) {
    const std::string where = signal.userAgents.empty()
                                  ? "before any User-agent line"
                                  : "User-agent: " + joinedText(signal.userAgents, ", ");
    return signal.text + " (line " + Text::integerText(signal.line) + ", " + where + ")";
}

std::vector<std::string> AgentReadinessReport::contentSignalLines() const {
    std::vector<std::string> lines;
    for (const auto& signal : contentSignals)
        lines.push_back(reportLine(signal));
    return lines;
}

std::string AgentReadinessReport::contentSignalsText() const {
    switch (outcome) {
    case Outcome::unavailable:
        return "None (no robots.txt)";
    case Outcome::unreachable:
        return "Unknown: robots.txt was unreachable";
    case Outcome::parsed:
        break;
    }
    if (contentSignals.empty())
        return "None";
    return joinedText(contentSignalLines(), "\n");
}

std::string AgentReadinessReport::trainingSignalText() const {
    switch (outcome) {
    case Outcome::unavailable:
        return "None (no robots.txt)";
    case Outcome::unreachable:
        return "Unknown: robots.txt was unreachable";
    case Outcome::parsed:
        break;
    }
    if (!trainingSignalGroup)
        return "No User-agent: __usage_ai-training group";
    return "A User-agent: __usage_ai-training group is present. It comes from an Internet-Draft "
           "that may change, and operators' support is partial.";
}

std::string AgentReadinessReport::cloudflareManagedText() const {
    if (cloudflareManaged == true)
        return "The file matches Cloudflare's managed robots.txt markers, so part of it may be "
               "generated by Cloudflare. Vantorel can't see your Cloudflare settings.";
    if (cloudflareManaged == false)
        return "No Cloudflare managed robots.txt markers found";
    switch (outcome) {
    case Outcome::parsed:
        return "Unknown: this robots.txt was stored before Vantorel checked for the markers. "
               "Scan again to check.";
    case Outcome::unavailable:
        return "Not applicable (no robots.txt)";
    case Outcome::unreachable:
        return "Unknown: robots.txt was unreachable";
    }
    return {};
}

std::string AgentReadinessReport::registryNote() const {
    return Text::integerText(static_cast<std::int64_t>(agents.size())) +
           " agents as their operators documented them on " + registryDate +
           ". The list is updated with app releases.";
}

} // namespace vantorel
