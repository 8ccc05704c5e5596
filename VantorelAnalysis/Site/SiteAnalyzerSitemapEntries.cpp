#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkSitemapEntries(const CrawlFacts&,
                                                       const std::vector<PageSnapshot>&,
                                                       const URL&) const {
    return {};
}

} // namespace vantorel
