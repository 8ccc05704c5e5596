#pragma once

// One entry of the agent registry: an AI crawler, fetcher, browser agent or
// control token as its operator documents it.

#include <VantorelCore/Agents/AgentClass.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// What the operator documents about robots.txt for the agent.
enum class RobotsTxtCompliance {
    documentedObeys,
    documentedMayNotApply, // typically fetches a user asked for
    notDocumented,
};

template <>
struct EnumTable<RobotsTxtCompliance> {
    static constexpr std::array entries{
        EnumEntry{RobotsTxtCompliance::documentedObeys, "documented_obeys"},
        EnumEntry{RobotsTxtCompliance::documentedMayNotApply, "documented_may_not_apply"},
        EnumEntry{RobotsTxtCompliance::notDocumented, "not_documented"},
    };
};

// The robots.txt group an agent follows when no group names its own tokens.
enum class RobotsFallback {
    starGroup,
    documentedTokens, // the groups of the entry's fallbackTokens, in order, then "*"
    // What robots.txt tells "other search bots": only approximated by "*".
    unnamedSearchBots,
};

template <>
struct EnumTable<RobotsFallback> {
    static constexpr std::array entries{
        EnumEntry{RobotsFallback::starGroup, "star_group"},
        EnumEntry{RobotsFallback::documentedTokens, "documented_tokens"},
        EnumEntry{RobotsFallback::unnamedSearchBots, "unnamed_search_bots"},
    };
};

// How a request claiming to be the agent can be verified.
struct AgentVerification {
    enum class Kind {
        ipList,     // value: where the IP-range list is published
        reverseDNS, // value: the host-name suffix a reverse lookup must end in
        webBotAuth, // value: the key directory for signed requests
    };

    Kind kind = Kind::ipList;
    std::string value;

    bool operator==(const AgentVerification&) const = default;

    Json toJSON() const;
    static AgentVerification fromJSON(const Json& json);
};

template <>
struct EnumTable<AgentVerification::Kind> {
    static constexpr std::array entries{
        EnumEntry{AgentVerification::Kind::ipList, "ip_list"},
        EnumEntry{AgentVerification::Kind::reverseDNS, "reverse_dns"},
        EnumEntry{AgentVerification::Kind::webBotAuth, "web_bot_auth"},
    };
};

// The documentation page an entry's facts come from.
struct AgentSource {
    std::string url;
    std::string title;    // "Publisher: page title"
    std::string accessed; // "yyyy-mm-dd"

    bool operator==(const AgentSource&) const = default;

    Json toJSON() const;
    static AgentSource fromJSON(const Json& json);
};

struct AgentEntry {
    std::string id; // lower case, unique; other records refer to the entry by it
    std::string operatorName;
    std::string name;
    AgentClass agentClass = AgentClass::other;
    // As documented (mixed case); empty when no robots.txt token is documented.
    std::vector<std::string> robotsTokens;
    // Absent when the agent sends no requests of its own.
    std::optional<std::string> userAgentToken;
    RobotsFallback fallback = RobotsFallback::starGroup;
    std::vector<std::string> fallbackTokens; // only with documentedTokens
    RobotsTxtCompliance robotsTxtCompliance = RobotsTxtCompliance::notDocumented;
    bool sendsRequests = true; // false for control tokens
    std::vector<AgentVerification> verification;
    AgentSource source;
    std::optional<std::string> robotsNote;

    bool operator==(const AgentEntry&) const = default;

    bool hasRobotsToken() const { return !robotsTokens.empty(); }

    // The lower-cased tokens handed to robots.txt group selection: the own
    // tokens, then the fallback tokens. Empty without an own token, so such an
    // entry never takes part in robots.txt matching.
    std::vector<std::string> matchTokens() const;

    Json toJSON() const;
    static AgentEntry fromJSON(const Json& json);
};

} // namespace vantorel
