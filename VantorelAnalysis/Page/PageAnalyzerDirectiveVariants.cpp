#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkNoindexCombination(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkDirectiveInHTMLAndHeader(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkAgentNosnippet(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
