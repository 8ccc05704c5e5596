#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkDocumentElements(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkMultipleTitleAndDescription(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
