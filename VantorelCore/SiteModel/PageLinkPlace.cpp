#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageLinkPlace.h>

namespace vantorel {

namespace {

std::int64_t size(const std::vector<std::string>& list) {
    return static_cast<std::int64_t>(list.size());
}

} // namespace

Json PageLinkPlace::Inbound::toJSON() const {
    Json json = Json::object();
    json::put(json, "linking_pages", linkingPages);
    json::put(json, "followed_linking_pages", followedLinkingPages);
    json::put(json, "nofollow_linking_pages", nofollowLinkingPages);
    json::put(json, "links", links);
    json::put(json, "followed_links", followedLinks);
    json::put(json, "nofollow_links", nofollowLinks);
    json::put(json, "via_redirect_links", viaRedirectLinks);
    return json;
}

PageLinkPlace::Inbound PageLinkPlace::Inbound::fromJSON(const Json& json) {
    return {json::required<std::int64_t>(json, "linking_pages"),
            json::required<std::int64_t>(json, "followed_linking_pages"),
            json::required<std::int64_t>(json, "nofollow_linking_pages"),
            json::required<std::int64_t>(json, "links"),
            json::required<std::int64_t>(json, "followed_links"),
            json::required<std::int64_t>(json, "nofollow_links"),
            json::required<std::int64_t>(json, "via_redirect_links")};
}

Json PageLinkPlace::Outbound::toJSON() const {
    Json json = Json::object();
    json::put(json, "internal_links", internalLinks);
    json::put(json, "internal_targets", internalTargets);
    json::put(json, "nofollow_internal_links", nofollowInternalLinks);
    json::put(json, "external_links", externalLinks);
    json::put(json, "self_links", selfLinks);
    return json;
}

PageLinkPlace::Outbound PageLinkPlace::Outbound::fromJSON(const Json& json) {
    return {json::required<std::int64_t>(json, "internal_links"),
            json::required<std::int64_t>(json, "internal_targets"),
            json::required<std::int64_t>(json, "nofollow_internal_links"),
            json::required<std::int64_t>(json, "external_links"),
            json::required<std::int64_t>(json, "self_links")};
}

PageLinkPlace PageLinkPlace::of(const PageSnapshot& page, const InternalLinkGraph& graph) {
    PageLinkPlace place;
    place.discoveredVia = graph.discovery(page.url);
    place.clickDepth = graph.clickDepth(page.url);
    const auto inbound = graph.inbound(page.url);
    place.inbound = {.linkingPages = size(inbound.sourcePages()),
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
            place.outbound = Outbound{outbound->internalLinks, outbound->internalTargets,
                                      outbound->nofollowInternalLinks, outbound->externalLinks,
                                      outbound->selfLinks};
    }
    return place;
}

Json PageLinkPlace::toJSON() const {
    Json json = Json::object();
    json::put(json, "discoveredVia", discoveredVia);
    json::put(json, "inbound", inbound);
    json::putIfPresent(json, "outbound", outbound);
    json::putIfPresent(json, "clickDepth", clickDepth);
    return json;
}

PageLinkPlace PageLinkPlace::fromJSON(const Json& json) {
    return {json::required<std::vector<InternalLinkGraph::Discovery>>(json, "discoveredVia"),
            json::required<Inbound>(json, "inbound"), json::optional<Outbound>(json, "outbound"),
            json::optional<std::int64_t>(json, "clickDepth")};
}

} // namespace vantorel
