#pragma once

// One row of the agent-class table of the readiness report: how many agents
// of a class robots.txt allows, disallows site-wide or in part, with notes.

#include <VantorelCore/Agents/AgentClass.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct AgentClassRow {
    AgentClass agentClass = AgentClass::other;
    std::int64_t agentCount = 0; // the five counts below add up to it
    std::int64_t allowed = 0;
    std::int64_t disallowedEverything = 0;
    std::int64_t partlyDisallowed = 0;
    std::int64_t unknown = 0;
    std::int64_t withoutRobotsToken = 0;
    std::vector<std::string> notes;

    bool operator==(const AgentClassRow&) const = default;

    std::string_view label() const { return vantorel::label(agentClass); }

    // "AI training, 6 agents, 4 allowed, 1 disallowed site-wide, 1 partly disallowed"
    // followed by the notes.
    std::string summary() const;
};

} // namespace vantorel
