#include <VantorelAnalysis/Hreflang/HreflangValueChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkHreflangValues(const PageSnapshot&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
