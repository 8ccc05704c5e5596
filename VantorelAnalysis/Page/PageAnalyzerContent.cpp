#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkTitleAndDescription(const PageSnapshot&) const {
    return {};
}

std::optional<Finding>
PageAnalyzer::checkThinContent(const PageSnapshot&, const std::vector<MissingPageTemplate>&) const {
    return std::nullopt;
}

} // namespace vantorel
