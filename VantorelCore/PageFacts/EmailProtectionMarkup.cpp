#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/PageFacts/EmailProtectionMarkup.h>

namespace vantorel {

void EmailProtectionMarkup::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "protectedLinks", protectedLinks);
    json::field(out, "encodedElements", encodedElements);
    json::field(out, "decodeScript", decodeScript);
    out.endObject();
}

Json EmailProtectionMarkup::toJSON() const {
    return json::tree(*this);
}

EmailProtectionMarkup EmailProtectionMarkup::fromJSON(const Json& json) {
    return EmailProtectionMarkup{
        .protectedLinks = json::required<std::int64_t>(json, "protectedLinks"),
        .encodedElements = json::required<std::int64_t>(json, "encodedElements"),
        .decodeScript = json::required<bool>(json, "decodeScript"),
    };
}

} // namespace vantorel
