#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

namespace {

bool isOwnToken(const AgentEntry& entry, std::string_view token) {
    return std::any_of(entry.robotsTokens.begin(), entry.robotsTokens.end(),
                       [&](const std::string& own) { return Text::lowercased(own) == token; });
}

AgentGroupMatch classify(const AgentEntry& entry, const std::optional<std::string>& group) {
    if (!group)
        return AgentGroupMatch::none;
    if (*group == "*")
        return AgentGroupMatch::star;
    if (isOwnToken(entry, *group))
        return AgentGroupMatch::own;
    return AgentGroupMatch::documentedFallback;
}

} // namespace

std::optional<AgentRobotsVerdict> agentVerdict(const RobotsTxt& robots, const URL& url,
                                               const AgentEntry& entry) {
    const std::vector<std::string> tokens = entry.matchTokens();
    if (tokens.empty())
        return std::nullopt;
    RobotsTxt::Verdict verdict = robots.verdict(url, tokens);
    const AgentGroupMatch match = classify(entry, verdict.group);
    const bool approximated =
        entry.fallback == RobotsFallback::unnamedSearchBots &&
        (match == AgentGroupMatch::documentedFallback || match == AgentGroupMatch::star);
    return AgentRobotsVerdict{
        .agentID = entry.id,
        .allowed = verdict.allowed,
        .rule = std::move(verdict.rule),
        .group = std::move(verdict.group),
        .match = match,
        .isExact = !approximated,
    };
}

std::optional<RobotsTxt::GroupRule> disallowEverythingRule(const RobotsTxt& robots,
                                                           const AgentEntry& entry) {
    if (!entry.hasRobotsToken())
        return std::nullopt;
    return robots.disallowEverythingRule(entry.matchTokens());
}

bool hasDisallowRules(const RobotsTxt& robots, const AgentEntry& entry) {
    if (!entry.hasRobotsToken())
        return false;
    const auto selected = robots.matchingRules(entry.matchTokens());
    return std::any_of(selected.rules.begin(), selected.rules.end(),
                       [](const RobotsTxt::Rule& rule) { return !rule.allow; });
}

NamedUserAgents namedUserAgents(const RobotsTxt& robots) {
    NamedUserAgents named;
    // A hostile file may name tens of thousands of agents; each is looked up once.
    std::unordered_set<std::string_view> seenTokens;
    for (const auto& group : robots.groups) {
        for (const auto& token : group.agents) {
            if (token == "*" || !seenTokens.insert(token).second)
                continue;
            const auto entries = AgentRegistry::entries(token);
            if (entries.empty()) {
                named.unlisted.push_back(token);
                continue;
            }
            for (const auto& entry : entries) {
                const bool seen =
                    std::any_of(named.listed.begin(), named.listed.end(),
                                [&](const AgentEntry& e) { return e.id == entry.id; });
                if (!seen)
                    named.listed.push_back(entry);
            }
        }
    }
    return named;
}

} // namespace vantorel
