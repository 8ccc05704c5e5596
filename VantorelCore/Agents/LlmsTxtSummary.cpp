#include <VantorelCore/Agents/LlmsTxtSummary.h>

namespace vantorel {

Json LlmsTxtSummary::toJSON() const {
    Json json = Json::object();
    json::put(json, "servedAsHTML", servedAsHTML);
    json::putIfPresent(json, "title", title);
    json::put(json, "hasSummary", hasSummary);
    json::put(json, "sections", sections);
    json::put(json, "sectionCount", sectionCount);
    json::put(json, "linkCount", linkCount);
    json::put(json, "hasMarkdownStructure", hasMarkdownStructure);
    json::putIfPresent(json, "firstLine", firstLine);
    json::putIfPresent(json, "firstLineLength", firstLineLength);
    return json;
}

LlmsTxtSummary LlmsTxtSummary::fromJSON(const Json& json) {
    return LlmsTxtSummary{
        .servedAsHTML = json::required<bool>(json, "servedAsHTML"),
        .title = json::optional<std::string>(json, "title"),
        .hasSummary = json::required<bool>(json, "hasSummary"),
        .sections = json::required<std::vector<std::string>>(json, "sections"),
        .sectionCount = json::required<std::int64_t>(json, "sectionCount"),
        .linkCount = json::required<std::int64_t>(json, "linkCount"),
        .hasMarkdownStructure = json::required<bool>(json, "hasMarkdownStructure"),
        .firstLine = json::optional<std::string>(json, "firstLine"),
        .firstLineLength = json::optional<std::int64_t>(json, "firstLineLength"),
    };
}

} // namespace vantorel
