#include <VantorelCore/Agents/LinksetSummary.h>
#include <VantorelCore/JSON/JSONText.h>

namespace vantorel {

LinksetSummary LinksetSummary::summarize(std::string_view body,
                                         std::optional<std::string_view> contentType) {
    LinksetSummary summary;
    // Anywhere in the header, so a profile parameter matches quoted or not.
    summary.hasAPICatalogProfile =
        contentType && contentType->find(apiCatalogProfile) != std::string_view::npos;

    const auto document = parseUntrustedJSON(body);
    if (!document || !document->is_object())
        return summary;
    const auto linkset = document->find("linkset");
    if (linkset == document->end() || !linkset->is_array())
        return summary;

    summary.isLinkset = true;
    for (const auto& context : *linkset) {
        if (!context.is_object())
            continue;
        ++summary.contextCount;
        for (const auto& [key, member] : context.items()) {
            if (key != "anchor" && member.is_array())
                summary.linkCount += static_cast<std::int64_t>(member.size());
        }
    }
    return summary;
}

Json LinksetSummary::toJSON() const {
    Json json = Json::object();
    json::put(json, "isLinkset", isLinkset);
    json::put(json, "contextCount", contextCount);
    json::put(json, "linkCount", linkCount);
    json::put(json, "hasAPICatalogProfile", hasAPICatalogProfile);
    return json;
}

LinksetSummary LinksetSummary::fromJSON(const Json& json) {
    return LinksetSummary{
        .isLinkset = json::required<bool>(json, "isLinkset"),
        .contextCount = json::required<std::int64_t>(json, "contextCount"),
        .linkCount = json::required<std::int64_t>(json, "linkCount"),
        .hasAPICatalogProfile = json::required<bool>(json, "hasAPICatalogProfile"),
    };
}

} // namespace vantorel
