#include <VantorelAnalysis/AgentReadiness/AgentNosnippetEvidence.h>

namespace vantorel {

// Not built yet: no items.
std::vector<EvidenceItem> agentNosnippetEvidence(const std::vector<RobotsStatement>&,
                                                 std::string_view, bool,
                                                 std::optional<EvidenceOrigin>,
                                                 const PageSnapshot&) {
    return {};
}

} // namespace vantorel
