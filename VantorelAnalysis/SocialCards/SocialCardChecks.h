#pragma once

// The Open Graph and X card checks of a page.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkSocialCards(const PageSnapshot& page,
                                      const AnalyzerConfiguration& configuration);

} // namespace vantorel
