#include <VantorelCore/Agents/AgentDiscoveryProbe.h>

namespace vantorel {

Json AgentDiscoveryProbe::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "outcome", outcome);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "contentType", contentType);
    json::putIfPresent(json, "vary", vary);
    json::putIfPresent(json, "contentSignal", contentSignal);
    json::putIfPresent(json, "byteCount", byteCount);
    json::putIfPresent(json, "truncated", truncated);
    json::putIfPresent(json, "fetchError", fetchError);
    json::putIfPresent(json, "llmsTxt", llmsTxt);
    json::putIfPresent(json, "linkset", linkset);
    json::putIfPresent(json, "aiCatalog", aiCatalog);
    return json;
}

AgentDiscoveryProbe AgentDiscoveryProbe::fromJSON(const Json& json) {
    return AgentDiscoveryProbe{
        .url = json::required<std::string>(json, "url"),
        .outcome = json::required<Outcome>(json, "outcome"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
        .finalURL = json::optional<std::string>(json, "finalURL"),
        .contentType = json::optional<std::string>(json, "contentType"),
        .vary = json::optional<std::string>(json, "vary"),
        .contentSignal = json::optional<std::string>(json, "contentSignal"),
        .byteCount = json::optional<std::int64_t>(json, "byteCount"),
        .truncated = json::optional<bool>(json, "truncated"),
        .fetchError = json::optional<std::string>(json, "fetchError"),
        .llmsTxt = json::optional<LlmsTxtSummary>(json, "llmsTxt"),
        .linkset = json::optional<LinksetSummary>(json, "linkset"),
        .aiCatalog = json::optional<AICatalogSummary>(json, "aiCatalog"),
    };
}

} // namespace vantorel
