#pragma once

// Expected evidence items of the agent-readiness tests, written as the
// checks should build them.

#include <VantorelCore/Agents/AgentRegistry.h>
#include <VantorelCore/Findings/EvidenceItem.h>

#include <optional>
#include <string>
#include <utility>

namespace vantorel::testing {

// An item read from robots.txt.
inline EvidenceItem robotsTxtEvidence(std::string key, std::string label, EvidenceRole role,
                                      EvidenceValue value,
                                      std::optional<EvidenceUnit> unit = std::nullopt) {
    return EvidenceItem::make(std::move(key), std::move(label), role, EvidenceOrigin::robotsTxt,
                              std::move(value), unit);
}

inline EvidenceItem registryDateItem() {
    return EvidenceItem::make("agent_registry_date", "Agent registry date", EvidenceRole::reference,
                              EvidenceOrigin::agentRegistry,
                              EvidenceValue::text(std::string(AgentRegistry::date)));
}

} // namespace vantorel::testing
