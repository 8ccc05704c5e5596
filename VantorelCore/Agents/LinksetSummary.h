#pragma once

// What an API catalog answer (/.well-known/api-catalog) holds when read as a
// Linkset JSON document: how many link contexts and links, and whether the
// Content-Type names the API-catalog profile.

#include <VantorelCore/Agents/AgentDocumentation.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel {

struct LinksetSummary {
    static constexpr std::string_view mediaType = "application/linkset+json";
    static constexpr std::string_view apiCatalogProfile = AgentDocumentation::apiCatalogProfile;

    bool isLinkset = false;        // an object whose "linkset" member is an array
    std::int64_t contextCount = 0; // the object elements of that array
    // Over all contexts, the lengths of every array member except "anchor".
    std::int64_t linkCount = 0;
    bool hasAPICatalogProfile = false;

    bool operator==(const LinksetSummary&) const = default;

    // `contentType` is the header as received, parameters included. A body
    // that is not JSON (cut off at the byte limit, hostile, 1e400) gives the
    // empty summary; never fails.
    static LinksetSummary summarize(std::string_view body,
                                    std::optional<std::string_view> contentType);

    Json toJSON() const;
    static LinksetSummary fromJSON(const Json& json);
};

} // namespace vantorel
