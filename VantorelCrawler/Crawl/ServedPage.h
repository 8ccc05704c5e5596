#pragma once

// A fetched HTML page between its served extraction and its snapshot: what
// the served half of the page fetch hands to the rendered half.

#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/RelPaginationLink.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>

#include <set>
#include <string>
#include <vector>

namespace vantorel {

struct ServedPage {
    // Header facts, response facts, canonical headers and the upgrade mark.
    PageSnapshot snapshot;
    std::string servedHTML;
    URL finalURL;
    HTMLExtractor::Extract extract;
    // The served extract's cuts, plus body when the response was cut.
    std::set<Truncation> truncated;
    std::vector<RelPaginationLink> headerPagination;
    std::vector<HreflangAlternate> headerAlternates;
    // The Link header held more alternates than the hreflang limit.
    bool headerAlternatesCut = false;
};

} // namespace vantorel
