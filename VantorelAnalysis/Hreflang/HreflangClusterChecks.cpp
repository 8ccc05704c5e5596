#include <VantorelAnalysis/Hreflang/HreflangClusterChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkHreflangClusters(const std::vector<PageSnapshot>&, const URL&, CrawlScope,
                                           const CrawlFacts&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
