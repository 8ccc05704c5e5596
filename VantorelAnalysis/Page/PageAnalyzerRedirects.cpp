#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkRedirectStop(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkRedirectChain(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkRedirectClassification(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkMetaRefresh(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
