#include <VantorelCore/JSON/JSONTreeReader.h>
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

PageLinkPlace::Inbound PageLinkPlace::Inbound::readJSON(JSONReader& in) {
    return json::readObject<Inbound>(
        in, json::requiredMember("linking_pages", &Inbound::linkingPages),
        json::requiredMember("followed_linking_pages", &Inbound::followedLinkingPages),
        json::requiredMember("nofollow_linking_pages", &Inbound::nofollowLinkingPages),
        json::requiredMember("links", &Inbound::links),
        json::requiredMember("followed_links", &Inbound::followedLinks),
        json::requiredMember("nofollow_links", &Inbound::nofollowLinks),
        json::requiredMember("via_redirect_links", &Inbound::viaRedirectLinks));
}

PageLinkPlace::Inbound PageLinkPlace::Inbound::fromJSON(const Json& json) {
    return json::readTree<Inbound>(json);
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

PageLinkPlace::Outbound PageLinkPlace::Outbound::readJSON(JSONReader& in) {
    return json::readObject<Outbound>(
        in, json::requiredMember("internal_links", &Outbound::internalLinks),
        json::requiredMember("internal_targets", &Outbound::internalTargets),
        json::requiredMember("nofollow_internal_links", &Outbound::nofollowInternalLinks),
        json::requiredMember("external_links", &Outbound::externalLinks),
        json::requiredMember("self_links", &Outbound::selfLinks));
}

PageLinkPlace::Outbound PageLinkPlace::Outbound::fromJSON(const Json& json) {
    return json::readTree<Outbound>(json);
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

PageLinkPlace PageLinkPlace::readJSON(JSONReader& in) {
    return json::readObject<PageLinkPlace>(
        in, json::requiredMember("discoveredVia", &PageLinkPlace::discoveredVia),
        json::requiredMember("inbound", &PageLinkPlace::inbound),
        json::optionalMember("outbound", &PageLinkPlace::outbound),
        json::optionalMember("clickDepth", &PageLinkPlace::clickDepth));
}

PageLinkPlace PageLinkPlace::fromJSON(const Json& json) {
    return json::readTree<PageLinkPlace>(json);
}

} // namespace vantorel
