#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkURL(const PageSnapshot&) const {
    return {};
}

std::vector<Finding> PageAnalyzer::checkURLHygiene(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
