#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Agents/AgentURLVerdicts.h>
#include <VantorelCore/Agents/JoinedText.h>

namespace vantorel {

namespace {

bool isParsed(const RobotsTxtFact* fact) {
    return fact && fact->outcome == RobotsTxtFact::Outcome::parsed && fact->rules;
}

} // namespace

std::vector<std::pair<AgentEntry, AgentFactVerdict>>
agentRobotsVerdicts(const RobotsTxtFact* coveringFact, const URL& url) {
    std::vector<std::pair<AgentEntry, AgentFactVerdict>> differing;
    if (!isParsed(coveringFact))
        return differing;
    // Spelled out: a bare {} would pick the search-crawler overload.
    const std::vector<std::string> starOnly;
    const bool starAllows = coveringFact->rules->verdict(url, starOnly).allowed;
    for (const auto& entry : AgentRegistry::entries()) {
        if (!entry.hasRobotsToken())
            continue;
        auto factVerdict = AgentFactVerdict::make(*coveringFact, url, entry);
        if (factVerdict && factVerdict->verdict && factVerdict->verdict->allowed != starAllows)
            differing.emplace_back(entry, std::move(*factVerdict));
    }
    return differing;
}

std::vector<std::string> disallowedAgentIDs(const RobotsTxtFact* coveringFact, const URL& url) {
    std::vector<std::string> ids;
    if (!coveringFact)
        return ids;
    for (const auto& entry : AgentRegistry::entries()) {
        if (!entry.hasRobotsToken())
            continue;
        const auto factVerdict = AgentFactVerdict::make(*coveringFact, url, entry);
        if (factVerdict && factVerdict->verdict && !factVerdict->verdict->allowed)
            ids.push_back(entry.id);
    }
    return ids;
}

std::optional<std::string> agentRobotsSummary(const RobotsTxtFact* coveringFact, const URL& url) {
    if (!isParsed(coveringFact))
        return std::nullopt;
    const auto differing = agentRobotsVerdicts(coveringFact, url);
    if (differing.empty())
        return "Every listed agent with a robots.txt token gets the same answer as User-agent: *";
    std::vector<std::string> lines;
    for (const auto& [entry, factVerdict] : differing)
        lines.push_back(factVerdict.summaryLine(entry));
    return joinedText(lines, "\n");
}

} // namespace vantorel
