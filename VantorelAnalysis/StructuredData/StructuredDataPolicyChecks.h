#pragma once

// The structured-data policy checks of a 2xx HTML page: retired types,
// invalid values, missing recommended properties, self-serving reviews,
// values not visible on the page. Nothing when the policy checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkStructuredDataPolicies(const PageSnapshot& page,
                                                 const AnalyzerConfiguration& configuration);

} // namespace vantorel
