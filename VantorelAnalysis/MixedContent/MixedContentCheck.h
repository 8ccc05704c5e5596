#pragma once

// Insecure subresources of an https page. Nothing when the mixed-content
// check is off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkMixedContent(const PageSnapshot& page,
                                       const AnalyzerConfiguration& configuration);

} // namespace vantorel
