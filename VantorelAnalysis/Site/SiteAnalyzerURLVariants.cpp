#include <VantorelAnalysis/Site/SiteAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> SiteAnalyzer::checkURLVariants(const std::vector<PageSnapshot>&) const {
    return {};
}

} // namespace vantorel
