#include <VantorelAnalysis/ResponseSize/ResponseSizeChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkResponseSize(const PageSnapshot&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
