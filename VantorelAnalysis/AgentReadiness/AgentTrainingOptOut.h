#pragma once

// The texts and evidence of the mixed AI-training policy finding: which
// documented training agents and control tokens robots.txt opts out of AI
// training and which it doesn't. Pure functions; none fails.

#include <VantorelCore/Agents/AgentClass.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Findings/EvidenceItem.h>

#include <string>
#include <vector>

namespace vantorel::AgentTrainingOptOut {

using Agents = std::vector<const AgentReadinessReport::Agent*>;

// The classes a training policy is about: training agents and control tokens.
constexpr bool isTrainingClass(AgentClass agentClass) {
    return agentClass == AgentClass::aiTraining || agentClass == AgentClass::controlToken;
}

// "GPTBot (OpenAI), CCBot (Common Crawl)"
std::string agentList(const Agents& agents);

// Both record lists, even when one is empty.
std::vector<EvidenceItem> evidence(const Agents& optedOut, const Agents& notOptedOut,
                                   const AgentReadinessReport& report);

} // namespace vantorel::AgentTrainingOptOut
