#include <VantorelAnalysis/RenderedContent/JavaScriptDependencySummary.h>

namespace vantorel {

// Not built yet: reports nothing.

std::optional<JavaScriptDependency> makeJavaScriptDependency(const std::vector<PageSnapshot>&,
                                                             const std::vector<Finding>&) {
    return std::nullopt;
}

std::vector<Finding> checkSiteReliesOnJavaScript(const std::optional<JavaScriptDependency>&,
                                                 const URL&, const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
