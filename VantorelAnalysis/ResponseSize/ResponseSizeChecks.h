#pragma once

// The response size checks of a 2xx HTML page: past Googlebot's fetch limit,
// large, not compressed. Nothing without response-size heuristics.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkResponseSize(const PageSnapshot& page,
                                       const AnalyzerConfiguration& configuration);

} // namespace vantorel
