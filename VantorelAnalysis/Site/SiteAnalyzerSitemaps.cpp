#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding>
SiteAnalyzer::checkSitemaps(const CrawlFacts&, const std::vector<PageSnapshot>&, const URL&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkSitemapCoverage(const CrawlFacts&,
                                                        const std::vector<PageSnapshot>&,
                                                        const URL&, CrawlScope) const {
    return {};
}

} // namespace vantorel
