#include <VantorelAnalysis/MixedContent/MixedContentCheck.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkMixedContent(const PageSnapshot&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
