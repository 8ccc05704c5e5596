/*
 * Converts the social tags recorded in a page snapshot into served and rendered lists, filling in
 * content lengths, and writes them as JSON.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/SocialTagsExport.h>

namespace vantorel {

namespace {

std::optional<std::vector<SocialTagsExport::Tag>>
tags(const std::optional<std::vector<SocialTag>>& recorded) {
    // Keeps an absent list apart from a recorded but empty one, which goes on as an empty list.
    if (!recorded)
        return std::nullopt;
    std::vector<SocialTagsExport::Tag> result;
    result.reserve(recorded->size());
    for (const auto& tag : *recorded)
        result.push_back(SocialTagsExport::Tag::make(tag));
    return result;
}

} // namespace

SocialTagsExport::Tag SocialTagsExport::Tag::make(const SocialTag& tag) {
    Tag result{.property = tag.property, .attribute = tag.attribute, .content = tag.content};
    // A recorded length wins over counting: content kept as 300 characters with a recorded length
    // of 900 reports 900.
    if (tag.content)
        result.contentLength =
            tag.contentLength ? *tag.contentLength : Text::graphemeCount(*tag.content);
    return result;
}

Json SocialTagsExport::Tag::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "property", property);
    ExportJSON::put(json, "attribute", attribute);
    ExportJSON::put(json, "content", content);
    ExportJSON::put(json, "content_length", contentLength);
    return json;
}

SocialTagsExport SocialTagsExport::make(const PageSnapshot& page) {
    // The page's own tags change sides: they are the rendered ones when raw is present, and the
    // served ones when it is not.
    if (page.raw)
        return {tags(page.raw->socialTags), tags(page.socialTags)};
    return {tags(page.socialTags), std::nullopt};
}

Json SocialTagsExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "served", served);
    ExportJSON::put(json, "rendered", rendered);
    return json;
}

} // namespace vantorel
