#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkHeadings(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkImageAlt(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkHreflang(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkJSONLD(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
