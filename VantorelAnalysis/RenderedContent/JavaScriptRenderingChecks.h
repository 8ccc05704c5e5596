#pragma once

// The served HTML of a rendered page against its rendered document: noindex,
// canonical, title, headings, description, hreflang, structured data, text
// and links that scripts add, change or remove.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkJavaScriptRendering(const PageSnapshot& page,
                                              const AnalyzerConfiguration& configuration);

} // namespace vantorel
