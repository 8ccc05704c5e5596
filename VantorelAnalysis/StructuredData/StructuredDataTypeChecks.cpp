#include <VantorelAnalysis/StructuredData/StructuredDataTypeChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkStructuredDataTypes(const StructuredDataDocument&, const PageSnapshot&,
                                              const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
