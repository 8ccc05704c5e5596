#include <VantorelAnalysis/AgentReadiness/AgentDiscoveryChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkAgentDiscovery(const CrawlFacts&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
