#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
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

CapturedHeader CapturedHeader::readJSON(JSONReader& in) {
    return json::readObject<CapturedHeader>(in,
                                            json::optionalMember("value", &CapturedHeader::value));
}

CapturedHeader CapturedHeader::fromJSON(const Json& json) {
    return json::readTree<CapturedHeader>(json);
}

} // namespace vantorel
