#pragma once

// One Open Graph ("og:") or X card ("twitter:") meta tag of one document, as
// the HTML extractor recorded it.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct SocialTag {
    // Which attribute of the meta element held the name; the extractor looks
    // at them in this order.
    enum class Attribute { property, name };

    static constexpr std::int64_t maxTags = 200;
    // A longer content is cut to this many characters; contentLength keeps its length.
    static constexpr std::int64_t maxContentLength = 2000;
    // A longer property name is not recorded.
    static constexpr std::int64_t maxPropertyLength = 128;

    std::string property; // trimmed, lower-cased: "og:title", "twitter:card"
    Attribute attribute = Attribute::property;
    // The content attribute as written, cut to maxContentLength characters;
    // absent when the element has none.
    std::optional<std::string> content;
    // The full length in characters of a content that was cut.
    std::optional<std::int64_t> contentLength;

    // The content without surrounding white space; nothing when it is blank.
    std::optional<std::string> trimmedContent() const;
    bool isOpenGraph() const { return property.starts_with("og:"); }
    bool isTwitter() const { return property.starts_with("twitter:"); }
    static bool isSocialProperty(std::string_view name) {
        return name.starts_with("og:") || name.starts_with("twitter:");
    }

    bool operator==(const SocialTag&) const = default;

    Json toJSON() const;
    static SocialTag fromJSON(const Json& json);
    static SocialTag readJSON(JSONReader& in);
};

template <>
struct EnumTable<SocialTag::Attribute> {
    static constexpr std::array entries{
        EnumEntry{SocialTag::Attribute::property, "property"},
        EnumEntry{SocialTag::Attribute::name, "name"},
    };
};

} // namespace vantorel
