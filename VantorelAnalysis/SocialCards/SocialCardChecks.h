#pragma once

// The Open Graph and X card checks of a 2xx HTML page: at most one finding
// per problem. A rendered page is judged as rendered and as served, since
// clients that don't run JavaScript read the served HTML; a finding says
// when only one version has the problem, or when the two differ. Nothing
// for a page recorded before its social tags were.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkSocialCards(const PageSnapshot& page,
                                      const AnalyzerConfiguration& configuration);

} // namespace vantorel
