#include <VantorelCore/Agents/AICatalogSummary.h>
#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/JSON/JSONText.h>

namespace vantorel {

AICatalogSummary AICatalogSummary::summarize(std::string_view body) {
    AICatalogSummary summary;
    const auto document = parseUntrustedJSON(body);
    if (!document || !document->is_object())
        return summary;
    const auto entries = document->find("entries");
    if (entries == document->end() || !entries->is_array())
        return summary;

    summary.hasEntries = true;
    if (const auto version = document->find("specVersion");
        version != document->end() && version->is_string())
        summary.specVersion = version->get<std::string>();
    summary.entryCount = static_cast<std::int64_t>(entries->size());
    for (const auto& entry : *entries) {
        if (!entry.is_object())
            continue;
        const auto type = entry.find("type");
        if (type != entry.end() && type->is_string() &&
            type->get_ref<const std::string&>() == AgentDiscoveryFacts::mcpServerCardMediaType)
            ++summary.mcpServerCardCount;
    }
    return summary;
}

Json AICatalogSummary::toJSON() const {
    Json json = Json::object();
    json::put(json, "hasEntries", hasEntries);
    json::putIfPresent(json, "specVersion", specVersion);
    json::put(json, "entryCount", entryCount);
    json::put(json, "mcpServerCardCount", mcpServerCardCount);
    return json;
}

AICatalogSummary AICatalogSummary::fromJSON(const Json& json) {
    return AICatalogSummary{
        .hasEntries = json::required<bool>(json, "hasEntries"),
        .specVersion = json::optional<std::string>(json, "specVersion"),
        .entryCount = json::required<std::int64_t>(json, "entryCount"),
        .mcpServerCardCount = json::required<std::int64_t>(json, "mcpServerCardCount"),
    };
}

} // namespace vantorel
