#pragma once

// The structured-data policy checks of a 2xx HTML page: retired types,
// invalid values, missing recommended properties, self-serving reviews,
// values not visible on the page. Nothing when the policy checks are off.
//
// One finding per retired type, invalid or missing property (the first 50
// of each), in the order they first appear; the detail names the first
// place and how many there are. A JSON-LD document that was not read whole
// still gets its retired types and invalid values, but no judgement of what
// is missing from it.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <vector>

namespace vantorel {

// Reads the page's JSON-LD once for the document checks, then appends the
// values-not-visible findings.
std::vector<Finding> checkStructuredDataPolicies(const PageSnapshot& page,
                                                 const AnalyzerConfiguration& configuration);

// The document checks: retired types, invalid values, recommended
// properties, self-serving reviews, in that order.
std::vector<Finding> structuredDataPolicyFindings(const StructuredDataDocument& document,
                                                  const PageSnapshot& page);

// Values the extractor found in the JSON-LD but not in the served page's
// visible text; never for a rendered page, whose text it did not compare.
std::vector<Finding> checkStructuredDataNotVisible(const PageSnapshot& page,
                                                   const AnalyzerConfiguration& configuration);

} // namespace vantorel
