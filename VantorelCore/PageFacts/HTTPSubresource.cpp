#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/PageFacts/HTTPSubresource.h>
#include <VantorelCore/PageFacts/ServedRenderedMerge.h>
#include <VantorelCore/URL/URL.h>

namespace vantorel {

namespace {

using MixedContent::Handling;
using MixedContent::Reason;

const char* flagText(const std::optional<bool>& flag) {
    if (!flag)
        return "";
    return *flag ? "true" : "false";
}

} // namespace

const std::set<std::string, std::less<>>& HTTPSubresource::preloadDestinations() {
    static const std::set<std::string, std::less<>> destinations{"fetch",  "font",  "image",
                                                                 "script", "style", "track"};
    return destinations;
}

const std::set<std::string, std::less<>>& HTTPSubresource::modulePreloadDestinations() {
    static const std::set<std::string, std::less<>> destinations{
        "json",         "style",         "text",         "script", "audioworklet",
        "paintworklet", "serviceworker", "sharedworker", "worker"};
    return destinations;
}

std::string HTTPSubresource::deduplicationKey() const {
    std::string key = url;
    key += '|';
    key += rawValue(kind);
    key += '|';
    key += element;
    key += '|';
    key += attribute;
    key += '|';
    key += destination.value_or("");
    key += '|';
    key += flagText(crossOrigin);
    return key;
}

std::vector<HTTPSubresource> HTTPSubresource::merge(const std::vector<HTTPSubresource>& served,
                                                    const std::vector<HTTPSubresource>& rendered,
                                                    bool servedMetaPolicy) {
    return served_rendered_merge::mergeWithMetaPolicy(
        served, rendered, servedMetaPolicy,
        [](const HTTPSubresource& record) { return record.deduplicationKey(); });
}

std::pair<Handling, Reason> HTTPSubresource::mixedContentHandling(
    std::optional<UpgradeInsecureRequests> upgradeInsecureRequests) const {
    if (upgradeInsecureRequests == UpgradeInsecureRequests::httpHeader ||
        (upgradeInsecureRequests == UpgradeInsecureRequests::meta &&
         afterMetaPolicy.value_or(false)))
        return {Handling::policyUpgrade, Reason::upgradeInsecureRequests};

    bool media = false;
    switch (kind) {
    case Kind::audio:
    case Kind::video:
        media = true;
        break;
    case Kind::poster:
    case Kind::cssImage:
        break;
    case Kind::preload:
        if (destination != "image")
            return {Handling::blocked, Reason::blockableType};
        break;
    case Kind::track:
    case Kind::cssImport:
    case Kind::font:
        return {Handling::blocked, Reason::blockableType};
    }

    const auto parsed = URL::parseLenient(url);
    if (parsed && parsed->host() && MixedContent::isIPAddressHost(*parsed->host()))
        return {Handling::blocked, Reason::ipAddressHost};
    if (crossOrigin.value_or(false))
        return {Handling::specUnclear, Reason::crossOrigin};
    return {Handling::autoupgrade, media ? Reason::upgradeableMedia : Reason::upgradeableImage};
}

void HTTPSubresource::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "url", url);
    json::field(out, "kind", kind);
    json::field(out, "element", element);
    json::field(out, "attribute", attribute);
    json::fieldIfPresent(out, "destination", destination);
    json::fieldIfPresent(out, "crossOrigin", crossOrigin);
    json::fieldIfPresent(out, "source", source);
    json::fieldIfPresent(out, "afterMetaPolicy", afterMetaPolicy);
    out.endObject();
}

Json HTTPSubresource::toJSON() const {
    return json::tree(*this);
}

HTTPSubresource HTTPSubresource::fromJSON(const Json& json) {
    return HTTPSubresource{
        .url = json::required<std::string>(json, "url"),
        .kind = json::required<Kind>(json, "kind"),
        .element = json::required<std::string>(json, "element"),
        .attribute = json::required<std::string>(json, "attribute"),
        .destination = json::optional<std::string>(json, "destination"),
        .crossOrigin = json::optional<bool>(json, "crossOrigin"),
        .source = json::optional<LinkSource>(json, "source"),
        .afterMetaPolicy = json::optional<bool>(json, "afterMetaPolicy"),
    };
}

} // namespace vantorel
