#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/Text/Graphemes.h>

namespace vantorel {

CapturedHeader CapturedHeader::capturing(std::optional<std::string_view> headerValue) {
    if (!headerValue)
        return {};
    return {.value = Text::graphemePrefix(*headerValue, maxLength)};
}

Json CapturedHeader::toJSON() const {
    Json json = Json::object();
    json::putIfPresent(json, "value", value);
    return json;
}

CapturedHeader CapturedHeader::fromJSON(const Json& json) {
    return {.value = json::optional<std::string>(json, "value")};
}

} // namespace vantorel
