#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkUnlinkedPages(const std::vector<PageSnapshot>&,
                                                      const InternalLinkGraph&, const URL&,
                                                      CrawlScope, const CrawlFacts&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkInboundLinks(const std::vector<PageSnapshot>&,
                                                     const InternalLinkGraph&, std::int64_t,
                                                     const CrawlFacts&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkOutboundLinks(const InternalLinkGraph&, const URL&,
                                                      CrawlScope,
                                                      const std::vector<PageSnapshot>&) const {
    return {};
}

} // namespace vantorel
