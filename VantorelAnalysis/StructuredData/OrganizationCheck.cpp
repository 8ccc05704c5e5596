#include <VantorelAnalysis/StructuredData/OrganizationCheck.h>

namespace vantorel {

// Not built yet: reports nothing.

std::vector<Finding> checkOrganization(const std::vector<PageSnapshot>&, const URL&,
                                       const AnalyzerConfiguration&) {
    return {};
}

} // namespace vantorel
