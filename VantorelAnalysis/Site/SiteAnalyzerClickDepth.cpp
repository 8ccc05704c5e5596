#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

bool SiteAnalyzer::isInScope(std::string_view url, const URL& startURL, CrawlScope scope) {
    const auto parsed = URL::parse(url);
    return parsed && contains(scope, *parsed, startURL);
}

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkClickDepth(const std::vector<PageSnapshot>&,
                                                   const InternalLinkGraph&, const URL&, CrawlScope,
                                                   const CrawlFacts&) const {
    return {};
}

} // namespace vantorel
