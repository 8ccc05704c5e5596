#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkInternalLinksToRedirects(const std::vector<PageSnapshot>&,
                                                                 const URL&, CrawlScope) const {
    return {};
}

} // namespace vantorel
