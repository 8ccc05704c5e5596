#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Text/Graphemes.h>

namespace vantorel {

CapturedHeader CapturedHeader::capturing(std::optional<std::string_view> headerValue) {
    if (!headerValue)
        return {};
    return {.value = Text::graphemePrefix(*headerValue, maxLength)};
}

void CapturedHeader::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::fieldIfPresent(out, "value", value);
    out.endObject();
}

Json CapturedHeader::toJSON() const {
    return json::tree(*this);
}

CapturedHeader CapturedHeader::fromJSON(const Json& json) {
    return {.value = json::optional<std::string>(json, "value")};
}

} // namespace vantorel
