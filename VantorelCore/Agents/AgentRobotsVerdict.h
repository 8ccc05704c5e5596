#pragma once

// How a site's robots.txt treats one registry agent for one URL: which group
// applies (its own, one its operator documents as a fallback, "*", or none),
// whether the URL is allowed and by which rule, and whether the answer is
// exact or only approximates what the operator documents.

#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// Which kind of robots.txt group decided an agent's verdict.
enum class AgentGroupMatch {
    own,                // names one of the agent's own tokens
    documentedFallback, // names a token the operator documents the agent follows
    star,
    none,
};

template <>
struct EnumTable<AgentGroupMatch> {
    static constexpr std::array entries{
        EnumEntry{AgentGroupMatch::own, "own"},
        EnumEntry{AgentGroupMatch::documentedFallback, "documented_fallback"},
        EnumEntry{AgentGroupMatch::star, "star"},
        EnumEntry{AgentGroupMatch::none, "none"},
    };
};

struct AgentRobotsVerdict {
    std::string agentID;
    bool allowed = true;
    // Absent when no rule matched, or for the path "/robots.txt".
    std::optional<RobotsTxt::Rule> rule;
    std::optional<std::string> group; // the selected token (lower case) or "*"
    AgentGroupMatch match = AgentGroupMatch::none;
    // False when the operator's fallback ("other search bots") can only be
    // approximated by the "*" group.
    bool isExact = true;

    bool operator==(const AgentRobotsVerdict&) const = default;
};

// The entry's verdict for the URL; absent exactly when it has no robots.txt token.
std::optional<AgentRobotsVerdict> agentVerdict(const RobotsTxt& robots, const URL& url,
                                               const AgentEntry& entry);

// The rule that disallows the whole site for the entry, with the token of its
// group; absent without a robots.txt token.
std::optional<RobotsTxt::GroupRule> disallowEverythingRule(const RobotsTxt& robots,
                                                           const AgentEntry& entry);

// The rules robots.txt selects for the entry contain a Disallow rule.
bool hasDisallowRules(const RobotsTxt& robots, const AgentEntry& entry);

// The user-agent tokens of a file's groups, "*" left out, split into the
// registry entries whose own token they are and the tokens no entry has;
// both in order of first mention, each once.
struct NamedUserAgents {
    std::vector<AgentEntry> listed;
    std::vector<std::string> unlisted;

    bool operator==(const NamedUserAgents&) const = default;
};

NamedUserAgents namedUserAgents(const RobotsTxt& robots);

} // namespace vantorel
