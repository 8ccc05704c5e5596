#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkClickDepth(const std::vector<PageSnapshot>&,
                                                   const InternalLinkGraph&, const URL&, CrawlScope,
                                                   const CrawlFacts&) const {
    return {};
}

} // namespace vantorel
