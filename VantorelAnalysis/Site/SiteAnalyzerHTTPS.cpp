#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding>
SiteAnalyzer::checkHTTPPagesWithoutHTTPSRedirect(const std::vector<PageSnapshot>&,
                                                 const CrawlFacts&) const {
    return {};
}

} // namespace vantorel
