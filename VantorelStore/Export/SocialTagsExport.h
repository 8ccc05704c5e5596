#pragma once

// The export view of a page's Open Graph and X card meta tags, those of the
// HTML as served apart from those of the rendered document, so that tags
// added by scripts show. Every key is written; an absent list or value is
// null. The lists hold exactly what the crawl recorded.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Page/SocialTag.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct SocialTagsExport {
    struct Tag {
        std::string property;
        SocialTag::Attribute attribute = SocialTag::Attribute::property;
        std::optional<std::string> content;
        // The recorded full length of a shortened content, else the
        // content's own length in characters; absent without content.
        std::optional<std::int64_t> contentLength;

        static Tag make(const SocialTag& tag);

        bool operator==(const Tag&) const = default;
        Json toJSON() const;
    };

    std::optional<std::vector<Tag>> served;
    std::optional<std::vector<Tag>> rendered; // always absent for a page that was not rendered

    static SocialTagsExport make(const PageSnapshot& page);

    bool operator==(const SocialTagsExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
