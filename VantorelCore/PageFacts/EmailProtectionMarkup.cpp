#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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

EmailProtectionMarkup EmailProtectionMarkup::readJSON(JSONReader& in) {
    return json::readObject<EmailProtectionMarkup>(
        in, json::requiredMember("protectedLinks", &EmailProtectionMarkup::protectedLinks),
        json::requiredMember("encodedElements", &EmailProtectionMarkup::encodedElements),
        json::requiredMember("decodeScript", &EmailProtectionMarkup::decodeScript));
}

EmailProtectionMarkup EmailProtectionMarkup::fromJSON(const Json& json) {
    return json::readTree<EmailProtectionMarkup>(json);
}

} // namespace vantorel
