#pragma once

// The evidence of the agent-readiness findings drawn from robots.txt: the
// records that show a Content-Signal line and a registry agent with the
// group and rule robots.txt applies to it, and the item lists of the
// robots.txt agent findings. Pure functions; none fails.

#include <VantorelCore/Agents/AgentEntry.h>
#include <VantorelCore/Agents/AgentReadinessReport.h>
#include <VantorelCore/Agents/AgentRobotsVerdict.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Robots/CloudflareManagedMarkers.h>
#include <VantorelCore/Robots/ContentSignal.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsVerdict.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// --- Records ----------------------------------------------------------------

// The keys of a line's entries that are not one of the three defined keys,
// in entry order, repeats kept.
std::vector<std::string> undefinedKeys(const ContentSignal& signal);

// "line", "text", "user_agents" (joined with ", "; null before any
// User-agent line) and "undefined_keys" (the keys no one defined, joined
// with ", "; empty when there are none).
EvidenceRecord evidenceRecord(const ContentSignal& signal);

// "agent_id", "agent_name", "operator", "group", "group_match", "rule" and
// "line"; null where a value is not given.
EvidenceRecord agentVerdictRecord(const AgentEntry& entry, const std::optional<std::string>& group,
                                  std::optional<AgentGroupMatch> match,
                                  const std::optional<RobotsTxt::Rule>& rule);

// The agent verdict record of a report agent, plus "agent_class". A
// disallow-everything rule gives the group and rule, since it is what keeps
// the agent out of the whole origin; else the verdict does.
EvidenceRecord evidenceRecord(const AgentReadinessReport::Agent& agent);

// "agent_id", "agent_name", "operator", and the verdict's "group", "rule"
// and "line"; null without a verdict or where it names none.
EvidenceRecord ruleRecord(const AgentReadinessReport::Agent& agent);

// Ascending by line number; equal numbers keep their order.
void sortByLine(std::vector<ContentSignal>& signals);

// --- Items --------------------------------------------------------------------

// An item read from robots.txt (origin robots_txt).
EvidenceItem robotsTxtItem(std::string key, std::string label, EvidenceRole role,
                           EvidenceValue value, std::optional<EvidenceUnit> unit = std::nullopt);

// "agent_id", "agent_name" and "operator" from the registry.
std::vector<EvidenceItem> agentIdentityItems(const AgentEntry& entry);

// The identity items, then the group and rule that keep the agent out, the
// scope ("origin" or "start_url") and the start URL.
std::vector<EvidenceItem> agentDisallowEvidence(const AgentReadinessReport::Agent& agent,
                                                const URL& startURL);

// `agent` follows the * group; `namedAgent` is its operator's token with a
// group of its own.
std::vector<EvidenceItem> inheritedRuleEvidence(const AgentReadinessReport::Agent& agent,
                                                const AgentReadinessReport::Agent& namedAgent);

// Applebot's verdict through the Googlebot group beside the * group's.
std::vector<EvidenceItem> applebotEvidence(const AgentRobotsVerdict& googlebot,
                                           const RobotsTxt::Verdict& star);

// Every line of the file, in line order.
std::vector<EvidenceItem> contentSignalEvidence(const std::vector<ContentSignal>& signals);

std::vector<EvidenceItem> trainingSignalGroupEvidence(const std::vector<RobotsTxt::Rule>& rules,
                                                      std::optional<std::int64_t> line);

std::vector<EvidenceItem> managedBlockEvidence(const CloudflareManagedMarkers& markers);

std::vector<EvidenceItem> trainingSignalConflictEvidence(
    const ContentSignal& signal,
    const std::vector<const AgentReadinessReport::Agent*>& allowedAgents);

std::vector<EvidenceItem> searchSignalConflictEvidence(const ContentSignal& signal,
                                                       const RobotsVerdict& googlebot);

} // namespace vantorel
