#pragma once

// The export view of one page's place in the scan's internal link graph:
// how its URL entered the crawl, the links that point at it, the links on
// it (only when it is the graph's source page for its final URL), its click
// depth and the identifiers of the two rule sets behind the numbers; plus
// seven pages-CSV cells. Every key is written; an absent value is null.
// Inbound counts, discovery and click depth are looked up by the URL the
// page was requested under, outbound counts by the URL it answered from.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/PageLinkPlace.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct LinkGraphExport {
    using Inbound = PageLinkPlace::Inbound;
    using Outbound = PageLinkPlace::Outbound;

    std::vector<InternalLinkGraph::Discovery> discoveredVia; // in declaration order
    Inbound inbound;
    std::optional<Outbound> outbound;
    std::optional<std::int64_t> clickDepth;

    static LinkGraphExport make(const PageSnapshot& page, const InternalLinkGraph& graph);
    static LinkGraphExport from(const PageLinkPlace& place);

    static constexpr std::array<std::string_view, 7> csvHeaders{"discovered_via",
                                                                "inbound_linking_pages",
                                                                "inbound_followed_linking_pages",
                                                                "inbound_nofollow_linking_pages",
                                                                "inbound_links",
                                                                "outbound_internal_links",
                                                                "outbound_external_links"};
    // Seven empty cells without a graph; the two outbound cells are empty
    // when the page is no source page.
    static std::vector<std::string> csvCells(const std::optional<PageLinkPlace>& place);

    bool operator==(const LinkGraphExport&) const = default;
    // Adds the two rule identifiers, the same for every page.
    Json toJSON() const;
};

} // namespace vantorel
