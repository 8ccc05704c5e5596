#pragma once

// Whether the read pages declare an Organization, and which recommended
// properties it lacks. Nothing when the type checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/URL/URL.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkOrganization(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                       const AnalyzerConfiguration& configuration);

} // namespace vantorel
