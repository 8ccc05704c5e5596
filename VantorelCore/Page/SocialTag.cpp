#include <VantorelCore/Page/SocialTag.h>
#include <VantorelCore/Text/Trim.h>

namespace vantorel {

std::optional<std::string> SocialTag::trimmedContent() const {
    if (!content)
        return std::nullopt;
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(*content);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

Json SocialTag::toJSON() const {
    Json json = Json::object();
    json::put(json, "property", property);
    json::put(json, "attribute", attribute);
    json::putIfPresent(json, "content", content);
    json::putIfPresent(json, "contentLength", contentLength);
    return json;
}

SocialTag SocialTag::fromJSON(const Json& json) {
    return {
        .property = json::required<std::string>(json, "property"),
        .attribute = json::required<Attribute>(json, "attribute"),
        .content = json::optional<std::string>(json, "content"),
        .contentLength = json::optional<std::int64_t>(json, "contentLength"),
    };
}

} // namespace vantorel
