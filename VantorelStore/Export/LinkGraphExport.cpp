/*
 * Presents a page's place in the internal link graph as JSON or as CSV cells. PageLinkPlace does
 * the lookup, and both the JSON record and the cells pass through from, so they show the same
 * values. The cells leave out click depth and the algorithm identifiers, which only the JSON
 * carries.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/LinkGraphExport.h>

namespace vantorel {

LinkGraphExport LinkGraphExport::make(const PageSnapshot& page, const InternalLinkGraph& graph) {
    return from(PageLinkPlace::of(page, graph));
}

// Matched by position with the struct's members, so reordering either side changes the export.
LinkGraphExport LinkGraphExport::from(const PageLinkPlace& place) {
    return {place.discoveredVia, place.inbound, place.outbound, place.clickDepth};
}

std::vector<std::string> LinkGraphExport::csvCells(const std::optional<PageLinkPlace>& place) {
    if (!place)
        return std::vector<std::string>(csvHeaders.size());
    const LinkGraphExport view = from(*place);
    std::vector<std::string_view> discovered;
    for (const auto discovery : view.discoveredVia)
        discovered.push_back(rawValue(discovery));
    // The order must follow csvHeaders. Absent outbound data gives empty cells, which keeps it
    // apart from a page with 0 outgoing links.
    return {joinedText(discovered, "; "),
            Text::integerText(view.inbound.linkingPages),
            Text::integerText(view.inbound.followedLinkingPages),
            Text::integerText(view.inbound.nofollowLinkingPages),
            Text::integerText(view.inbound.links),
            view.outbound ? Text::integerText(view.outbound->internalLinks) : std::string(),
            view.outbound ? Text::integerText(view.outbound->externalLinks) : std::string()};
}

Json LinkGraphExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "discovered_via", discoveredVia);
    ExportJSON::put(json, "inbound", inbound);
    ExportJSON::put(json, "outbound", outbound);
    // Taken from the graph class and not stored in the record, so comparing two records does not
    // involve the identifiers.
    ExportJSON::put(json, "algorithm", std::string(InternalLinkGraph::algorithm));
    ExportJSON::put(json, "click_depth", clickDepth);
    ExportJSON::put(json, "click_depth_algorithm",
                    std::string(InternalLinkGraph::clickDepthAlgorithm));
    return json;
}

} // namespace vantorel
