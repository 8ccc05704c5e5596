#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkNoindexStartURL(const std::vector<PageSnapshot>&,
                                                        const URL&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkNoindexBlockedByRobotsTxt(const std::vector<PageSnapshot>&,
                                                                  const CrawlFacts&) const {
    return {};
}

std::vector<Finding>
SiteAnalyzer::checkHreflangAlternateNoindex(const std::vector<PageSnapshot>&) const {
    return {};
}

std::vector<Finding>
SiteAnalyzer::checkNoindexPageLinkedInternally(const std::vector<PageSnapshot>&, const URL&,
                                               CrawlScope) const {
    return {};
}

} // namespace vantorel
