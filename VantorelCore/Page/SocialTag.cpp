/*
 * Trims a tag's content and converts the tag to and from JSON, where property and attribute are
 * required and the other two members may be absent.
 */
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/SocialTag.h>
#include <VantorelCore/Text/Trim.h>

namespace vantorel {

std::optional<std::string> SocialTag::trimmedContent() const {
    if (!content)
        return std::nullopt;
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(*content);
    // White space alone gives the same nothing as an absent content. The JSON form keeps the two
    // apart, because it is written from the untrimmed field.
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

SocialTag SocialTag::readJSON(JSONReader& in) {
    return json::readObject<SocialTag>(
        in, json::requiredMember("property", &SocialTag::property),
        json::requiredMember("attribute", &SocialTag::attribute),
        json::optionalMember("content", &SocialTag::content),
        json::optionalMember("contentLength", &SocialTag::contentLength));
}

SocialTag SocialTag::fromJSON(const Json& json) {
    return json::readTree<SocialTag>(json);
}

} // namespace vantorel
