#include <VantorelCore/PageFacts/EmailProtectionMarkup.h>

namespace vantorel {

Json EmailProtectionMarkup::toJSON() const {
    Json json = Json::object();
    json::put(json, "protectedLinks", protectedLinks);
    json::put(json, "encodedElements", encodedElements);
    json::put(json, "decodeScript", decodeScript);
    return json;
}

EmailProtectionMarkup EmailProtectionMarkup::fromJSON(const Json& json) {
    return EmailProtectionMarkup{
        .protectedLinks = json::required<std::int64_t>(json, "protectedLinks"),
        .encodedElements = json::required<std::int64_t>(json, "encodedElements"),
        .decodeScript = json::required<bool>(json, "decodeScript"),
    };
}

} // namespace vantorel
