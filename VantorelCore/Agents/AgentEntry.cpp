#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

Json AgentVerification::toJSON() const {
    Json json = Json::object();
    json::put(json, "kind", kind);
    json::put(json, "value", value);
    return json;
}

AgentVerification AgentVerification::fromJSON(const Json& json) {
    return AgentVerification{
        .kind = json::required<Kind>(json, "kind"),
        .value = json::required<std::string>(json, "value"),
    };
}

Json AgentSource::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "title", title);
    json::put(json, "accessed", accessed);
    return json;
}

AgentSource AgentSource::fromJSON(const Json& json) {
    return AgentSource{
        .url = json::required<std::string>(json, "url"),
        .title = json::required<std::string>(json, "title"),
        .accessed = json::required<std::string>(json, "accessed"),
    };
}

std::vector<std::string> AgentEntry::matchTokens() const {
    std::vector<std::string> tokens;
    if (robotsTokens.empty())
        return tokens;
    for (const auto& token : robotsTokens)
        tokens.push_back(Text::lowercased(token));
    for (const auto& token : fallbackTokens)
        tokens.push_back(Text::lowercased(token));
    return tokens;
}

Json AgentEntry::toJSON() const {
    Json json = Json::object();
    json::put(json, "id", id);
    json::put(json, "operatorName", operatorName);
    json::put(json, "name", name);
    json::put(json, "agentClass", agentClass);
    json::put(json, "robotsTokens", robotsTokens);
    json::putIfPresent(json, "userAgentToken", userAgentToken);
    json::put(json, "fallback", fallback);
    json::put(json, "fallbackTokens", fallbackTokens);
    json::put(json, "robotsTxtCompliance", robotsTxtCompliance);
    json::put(json, "sendsRequests", sendsRequests);
    json::put(json, "verification", verification);
    json::put(json, "source", source);
    json::putIfPresent(json, "robotsNote", robotsNote);
    return json;
}

AgentEntry AgentEntry::fromJSON(const Json& json) {
    return AgentEntry{
        .id = json::required<std::string>(json, "id"),
        .operatorName = json::required<std::string>(json, "operatorName"),
        .name = json::required<std::string>(json, "name"),
        .agentClass = json::required<AgentClass>(json, "agentClass"),
        .robotsTokens = json::required<std::vector<std::string>>(json, "robotsTokens"),
        .userAgentToken = json::optional<std::string>(json, "userAgentToken"),
        .fallback = json::required<RobotsFallback>(json, "fallback"),
        .fallbackTokens = json::required<std::vector<std::string>>(json, "fallbackTokens"),
        .robotsTxtCompliance = json::required<RobotsTxtCompliance>(json, "robotsTxtCompliance"),
        .sendsRequests = json::required<bool>(json, "sendsRequests"),
        .verification = json::required<std::vector<AgentVerification>>(json, "verification"),
        .source = json::required<AgentSource>(json, "source"),
        .robotsNote = json::optional<std::string>(json, "robotsNote"),
    };
}

} // namespace vantorel
