#include <VantorelAnalysis/Subresources/SubresourceChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkSubresources(const std::vector<PageSnapshot>&, const URL&, CrawlScope,
                                       const CrawlFacts&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
