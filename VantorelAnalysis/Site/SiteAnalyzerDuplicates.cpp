#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkDuplicates(const std::vector<PageSnapshot>&,
                                                   std::optional<std::string> PageSnapshot::*,
                                                   IssueCode, std::string_view, std::string_view,
                                                   std::string_view) const {
    return {};
}

std::vector<Finding> SiteAnalyzer::checkBrokenInternalLinks(const std::vector<PageSnapshot>&,
                                                            const URL&, CrawlScope) const {
    return {};
}

std::vector<Finding>
SiteAnalyzer::checkDuplicatesWithoutCanonical(const std::vector<PageSnapshot>&) const {
    return {};
}

} // namespace vantorel
