#pragma once

// The type checks of a page's parsed JSON-LD: suggested types, missing
// required properties, unknown types and properties.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <vector>

namespace vantorel {

std::vector<Finding> checkStructuredDataTypes(const StructuredDataDocument& document,
                                              const PageSnapshot& page,
                                              const AnalyzerConfiguration& configuration);

} // namespace vantorel
