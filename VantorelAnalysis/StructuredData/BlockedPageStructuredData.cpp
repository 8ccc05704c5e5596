#include <VantorelAnalysis/StructuredData/BlockedPageStructuredData.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkStructuredDataOnBlockedPages(const std::vector<PageSnapshot>&,
                                                       const CrawlFacts&,
                                                       const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
