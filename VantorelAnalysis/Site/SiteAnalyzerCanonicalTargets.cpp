#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkCanonicalTargets(const std::vector<PageSnapshot>&,
                                                         const URL&, CrawlScope,
                                                         const CrawlFacts&) const {
    return {};
}

} // namespace vantorel
