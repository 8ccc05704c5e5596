/*
 * Turns two lists of agents, those robots.txt opts out of AI training and those it doesn't, into a
 * display string and the evidence items of one finding. The caller has already split the agents;
 * the split is taken as given here. Both lists hold plain pointers, so none may be null and the
 * agents must outlive the call.
 */
#include <VantorelAnalysis/AgentReadiness/AgentLabel.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsEvidence.h>
#include <VantorelAnalysis/AgentReadiness/AgentTrainingOptOut.h>
#include <VantorelCore/Text/JoinedText.h>

#include <utility>

namespace vantorel::AgentTrainingOptOut {

// Agents keep the caller's order, and an empty list gives an empty string.
std::string agentList(const Agents& agents) {
    std::vector<std::string> names;
    names.reserve(agents.size());
    for (const auto* agent : agents)
        names.push_back(agentLabel(agent->entry));
    return joinedText(names, ", ");
}

std::vector<EvidenceItem> evidence(const Agents& optedOut, const Agents& notOptedOut,
                                   const AgentReadinessReport& report) {
    std::vector<EvidenceRecord> optedOutRecords;
    optedOutRecords.reserve(optedOut.size());
    for (const auto* agent : optedOut) {
        EvidenceRecord record = evidenceRecord(*agent);
        // The shared record doesn't say how far the block reaches, so it is added here: "origin"
        // when the agent is kept out of everything, else "start_url".
        record["scope"] =
            EvidenceScalar::text(agent->disallowedEverything ? "origin" : "start_url");
        optedOutRecords.push_back(std::move(record));
    }
    std::vector<EvidenceRecord> otherRecords;
    otherRecords.reserve(notOptedOut.size());
    for (const auto* agent : notOptedOut) {
        EvidenceRecord record = evidenceRecord(*agent);
        record["access"] = EvidenceScalar::text(std::string(rawValue(agent->access())));
        otherRecords.push_back(std::move(record));
    }
    // Both record vectors are moved away here, so the counts come from the input lists: 2 agents
    // opted out and 3 not give a disallowed_count of 2 and an agent_count of 5.
    return {
        robotsTxtItem("disallowed_agents", "Training agents and control tokens robots.txt opts out",
                      EvidenceRole::observed, EvidenceValue::records(std::move(optedOutRecords))),
        robotsTxtItem("allowed_agents", "Training agents and control tokens it doesn't opt out",
                      EvidenceRole::observed, EvidenceValue::records(std::move(otherRecords))),
        robotsTxtItem("disallowed_count", "Opted out", EvidenceRole::measured,
                      EvidenceValue::integer(static_cast<std::int64_t>(optedOut.size())),
                      EvidenceUnit::items),
        robotsTxtItem(
            "agent_count", "Documented training agents and control tokens", EvidenceRole::measured,
            EvidenceValue::integer(static_cast<std::int64_t>(optedOut.size() + notOptedOut.size())),
            EvidenceUnit::items),
        EvidenceItem::make("start_url", "Start URL", EvidenceRole::reference, EvidenceOrigin::url,
                           EvidenceValue::url(report.startURL)),
        EvidenceItem::make("agent_registry_date", "Agent registry date", EvidenceRole::reference,
                           EvidenceOrigin::agentRegistry, EvidenceValue::text(report.registryDate)),
    };
}

} // namespace vantorel::AgentTrainingOptOut
