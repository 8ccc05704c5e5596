#include <VantorelAnalysis/Page/PageAnalyzer.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> PageAnalyzer::checkPageHygiene(const PageSnapshot&) const {
    return {};
}

} // namespace vantorel
