#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkMissingPages(const CrawlFacts&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkNetworkFailures(const std::vector<PageSnapshot>&,
                                                        const CrawlFacts&, const URL&,
                                                        CrawlScope) const {
    return {};
}

} // namespace vantorel
