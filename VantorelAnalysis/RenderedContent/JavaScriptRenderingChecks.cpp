#include <VantorelAnalysis/RenderedContent/JavaScriptRenderingChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkJavaScriptRendering(const PageSnapshot&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
