#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::optional<Finding> PageAnalyzer::checkPageNoindex(const PageSnapshot&) const {
    return std::nullopt;
}

std::vector<Finding> PageAnalyzer::checkRobotsDirectives(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
