#pragma once

// What an AI catalog answer (/.well-known/ai-catalog.json) holds: an object
// with an "entries" array, some of whose entries may be MCP server cards.
// Only the keys named here are relied on; the format is a draft.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

struct AICatalogSummary {
    static constexpr std::string_view mediaType = "application/ai-catalog+json";

    bool hasEntries = false;                // an object whose "entries" member is an array
    std::optional<std::string> specVersion; // the top-level string, if any
    std::int64_t entryCount = 0;            // elements of "entries", of any kind
    // Entries that are objects whose "type" is exactly the server-card media type.
    std::int64_t mcpServerCardCount = 0;

    bool operator==(const AICatalogSummary&) const = default;

    // A body that is not JSON or has another shape gives the empty summary;
    // never fails.
    static AICatalogSummary summarize(std::string_view body);

    Json toJSON() const;
    static AICatalogSummary fromJSON(const Json& json);
};

} // namespace vantorel
