#pragma once

// The type checks of a page's parsed JSON-LD: the schema.org type a page
// looks like it should declare but doesn't, required properties Google
// documents that are missing, and type and property names schema.org
// doesn't know. The page analyzer runs them over the document of every 2xx
// HTML page when they are switched on, also over an empty one, so that a
// page without structured data can get a suggestion.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/StructuredData/StructuredDataDocument.h>

#include <string>
#include <vector>

namespace vantorel {

// Suggestions, then missing required properties, then unknown types, then
// unknown properties.
std::vector<Finding> checkStructuredDataTypes(const StructuredDataDocument& document,
                                              const PageSnapshot& page,
                                              const AnalyzerConfiguration& configuration);

// Whether everything the page declares was read: page-type facts recorded
// with no type list cut, a document read whole, neither body nor JSON-LD
// list cut.
bool canJudgeStructuredData(const PageSnapshot& page, bool isPartial);

// The document's types, then the page's microdata and RDFa types, each once,
// in ascending text order.
std::vector<std::string> declaredTypes(const PageSnapshot& page,
                                       const StructuredDataDocument& document);

} // namespace vantorel
