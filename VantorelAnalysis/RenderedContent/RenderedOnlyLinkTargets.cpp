#include <VantorelAnalysis/RenderedContent/RenderedOnlyLinkTargets.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkRenderedOnlyLinkTargets(const std::vector<PageSnapshot>&, const URL&,
                                                  CrawlScope, const CrawlFacts&,
                                                  const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
