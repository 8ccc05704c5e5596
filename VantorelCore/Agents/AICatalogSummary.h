#pragma once

// An AI catalog answer ("/.well-known/ai-catalog.json"): its entries and how
// many of them are MCP server cards.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct AICatalogSummary {
    static constexpr std::string_view mediaType = "application/ai-catalog+json";

    bool hasEntries = false; // a JSON object whose "entries" is an array
    std::optional<std::string> specVersion;
    std::int64_t entryCount = 0;
    std::int64_t mcpServerCardCount = 0;

    bool operator==(const AICatalogSummary&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "hasEntries", hasEntries);
        json::putIfPresent(json, "specVersion", specVersion);
        json::put(json, "entryCount", entryCount);
        json::put(json, "mcpServerCardCount", mcpServerCardCount);
        return json;
    }
    static AICatalogSummary fromJSON(const Json& json) {
        return AICatalogSummary{
            .hasEntries = json::required<bool>(json, "hasEntries"),
            .specVersion = json::optional<std::string>(json, "specVersion"),
            .entryCount = json::required<std::int64_t>(json, "entryCount"),
            .mcpServerCardCount = json::required<std::int64_t>(json, "mcpServerCardCount"),
        };
    }
};

} // namespace vantorel
