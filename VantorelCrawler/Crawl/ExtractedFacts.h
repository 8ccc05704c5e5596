#pragma once

// The one place where the facts of an extract become the record of the
// document it read, so a new page fact is handed over once for the served
// page, the rendered page and the served HTML kept beside a rendering.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/RelPaginationLink.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>

#include <vector>

namespace vantorel {

// Moves the document's own facts out of the extract, the Link header's
// alternates after the document's. The served-HTML record keeps no Open Graph
// tags, images or content hash. Left to the caller: the lists a rendering
// merges from both documents (links, resources, navigation, subresources,
// load-more controls, frames) and the page-type facts.
void takeExtractedFacts(PageSnapshot& page, HTMLExtractor::Extract& extract,
                        const std::vector<HreflangAlternate>& headerAlternates);
void takeExtractedFacts(PageSnapshot::RawHTML& servedHTML, HTMLExtractor::Extract& extract,
                        const std::vector<HreflangAlternate>& headerAlternates);

// The document's pagination links, then the Link header's, at most
// RelPaginationLink::maxPerPage.
std::vector<RelPaginationLink>
takePagination(HTMLExtractor::Extract& extract,
               const std::vector<RelPaginationLink>& headerPagination);

} // namespace vantorel
