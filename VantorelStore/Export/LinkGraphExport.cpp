#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/LinkGraphExport.h>

namespace vantorel {

namespace {

std::int64_t size(const std::vector<std::string>& list) {
    return static_cast<std::int64_t>(list.size());
}

} // namespace

Json LinkGraphExport::Inbound::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "linking_pages", linkingPages);
    ExportJSON::put(json, "followed_linking_pages", followedLinkingPages);
    ExportJSON::put(json, "nofollow_linking_pages", nofollowLinkingPages);
    ExportJSON::put(json, "links", links);
    ExportJSON::put(json, "followed_links", followedLinks);
    ExportJSON::put(json, "nofollow_links", nofollowLinks);
    ExportJSON::put(json, "via_redirect_links", viaRedirectLinks);
    return json;
}

Json LinkGraphExport::Outbound::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "internal_links", internalLinks);
    ExportJSON::put(json, "internal_targets", internalTargets);
    ExportJSON::put(json, "nofollow_internal_links", nofollowInternalLinks);
    ExportJSON::put(json, "external_links", externalLinks);
    ExportJSON::put(json, "self_links", selfLinks);
    return json;
}

LinkGraphExport LinkGraphExport::make(const PageSnapshot& page, const InternalLinkGraph& graph) {
    LinkGraphExport view;
    view.discoveredVia = graph.discovery(page.url);
    view.clickDepth = graph.clickDepth(page.url);
    const auto inbound = graph.inbound(page.url);
    view.inbound = {.linkingPages = size(inbound.sourcePages()),
                    .followedLinkingPages = size(inbound.followedSourcePages()),
                    .nofollowLinkingPages = size(inbound.nofollowSourcePages()),
                    .links = inbound.linkCount(),
                    .followedLinks = inbound.followedCount(),
                    .nofollowLinks = inbound.nofollowCount(),
                    .viaRedirectLinks = inbound.viaRedirectCount()};
    // Of several pages ending at one final URL only the graph's source
    // page carries that URL's links.
    if (graph.sourceURL(page.finalURL) == page.url) {
        if (const auto outbound = graph.outbound(page.finalURL))
            view.outbound = Outbound{outbound->internalLinks, outbound->internalTargets,
                                     outbound->nofollowInternalLinks, outbound->externalLinks,
                                     outbound->selfLinks};
    }
    return view;
}

std::vector<std::string> LinkGraphExport::csvCells(const PageSnapshot& page,
                                                   const std::optional<InternalLinkGraph>& graph) {
    if (!graph)
        return std::vector<std::string>(csvHeaders.size());
    const LinkGraphExport view = make(page, *graph);
    std::vector<std::string_view> discovered;
    for (const auto discovery : view.discoveredVia)
        discovered.push_back(rawValue(discovery));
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
    ExportJSON::put(json, "algorithm", std::string(InternalLinkGraph::algorithm));
    ExportJSON::put(json, "click_depth", clickDepth);
    ExportJSON::put(json, "click_depth_algorithm",
                    std::string(InternalLinkGraph::clickDepthAlgorithm));
    return json;
}

} // namespace vantorel
