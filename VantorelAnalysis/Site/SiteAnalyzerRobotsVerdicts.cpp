#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkRobotsStartURL(const CrawlFacts&, const URL&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkRobotsBlockedURLsLinked(const CrawlFacts&,
                                                                const std::vector<PageSnapshot>&,
                                                                const URL&, CrawlScope) const {
    return {};
}

std::vector<Finding>
SiteAnalyzer::checkRobotsRenderResources(const CrawlFacts&,
                                         const std::vector<PageSnapshot>&) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkRobotsCrawlerVerdicts(const CrawlFacts&,
                                                              const std::vector<PageSnapshot>&,
                                                              const URL&, CrawlScope) const {
    return {};
}

} // namespace vantorel
