#pragma once

// One agent whose operator documents page-level robots directives: which
// meta names and X-Robots-Tag user agents it reads, and what nosnippet
// limits for its AI answers.

#include <VantorelCore/Agents/AgentEntry.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct AgentPageDirectiveSupport {
    std::string agentID; // the registry id; also the row's identity
    std::vector<std::string> metaNames;
    std::vector<std::string> headerUserAgents;
    std::string aiAnswers; // what nosnippet limits, as a phrase
    bool noneImpliesNosnippet = false;
    std::string quote; // the operator's sentence the row rests on
    std::string sourceURL;

    bool operator==(const AgentPageDirectiveSupport&) const = default;

    // The registry entry of agentID, if the registry has it.
    std::optional<AgentEntry> entry() const;
};

} // namespace vantorel
