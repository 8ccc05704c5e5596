#include <VantorelCore/Agents/AgentDocumentation.h>
#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <string>

namespace vantorel::AgentRegistry {

namespace {

AgentVerification ipList(std::string_view value) {
    return {.kind = AgentVerification::Kind::ipList, .value = std::string(value)};
}

AgentVerification reverseDNS(std::string_view value) {
    return {.kind = AgentVerification::Kind::reverseDNS, .value = std::string(value)};
}

AgentVerification webBotAuth(std::string_view value) {
    return {.kind = AgentVerification::Kind::webBotAuth, .value = std::string(value)};
}

AgentSource source(std::string_view url, std::string_view title) {
    return {.url = std::string(url), .title = std::string(title), .accessed = std::string(date)};
}

std::vector<AgentEntry> makeEntries() {
    return {
#include <VantorelCore/Agents/AgentRegistryEntries.inc>
    };
}

} // namespace

const std::vector<AgentEntry>& entries() {
    static const std::vector<AgentEntry> list = makeEntries();
    return list;
}

std::optional<AgentEntry> entry(std::string_view id) {
    const auto& list = entries();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const AgentEntry& e) { return e.id == id; });
    if (found == list.end())
        return std::nullopt;
    return *found;
}

std::vector<AgentEntry> entries(std::string_view robotsToken) {
    const std::string wanted = Text::lowercased(robotsToken);
    std::vector<AgentEntry> matching;
    for (const auto& candidate : entries()) {
        const bool named = std::any_of(
            candidate.robotsTokens.begin(), candidate.robotsTokens.end(),
            [&](const std::string& token) { return Text::lowercased(token) == wanted; });
        if (named)
            matching.push_back(candidate);
    }
    return matching;
}

} // namespace vantorel::AgentRegistry
