#pragma once

// The hreflang value checks of one page: code and href problems, a language
// named twice, a URL under several languages, a missing x-default. Run at the
// end of the page analyzer's hreflang check, only for pages with alternates;
// nothing when the hreflang checks are off.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Site/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkHreflangValues(const PageSnapshot& page,
                                         const AnalyzerConfiguration& configuration);

} // namespace vantorel
