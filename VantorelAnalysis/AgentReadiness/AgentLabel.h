#pragma once

// How agent-readiness texts name a registry agent: its name, then its
// operator in parentheses ("GPTBot (OpenAI)").

#include <VantorelCore/Agents/AgentEntry.h>

#include <string>

namespace vantorel {

inline std::string agentLabel(const AgentEntry& entry) {
    return entry.name + " (" + entry.operatorName + ")";
}

} // namespace vantorel
