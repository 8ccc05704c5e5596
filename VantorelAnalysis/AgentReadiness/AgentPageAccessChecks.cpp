#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkAgentPageAccess(const CrawlFacts&, const std::vector<PageSnapshot>&,
                                          const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
