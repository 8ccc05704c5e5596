#include <VantorelAnalysis/StructuredData/StructuredDataPolicyChecks.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkStructuredDataPolicies(const PageSnapshot&,
                                                 const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
