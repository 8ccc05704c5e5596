#include <VantorelAnalysis/AgentReadiness/AgentRobotsChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkAgentRobots(const CrawlFacts&, const URL&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
