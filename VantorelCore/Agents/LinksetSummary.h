#pragma once

// An API catalog answer ("/.well-known/api-catalog") read as Linkset JSON
// (RFC 9727, RFC 9264): how many link contexts and links it holds.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <string_view>

namespace vantorel {

struct LinksetSummary {
    static constexpr std::string_view mediaType = "application/linkset+json";

    bool isLinkset = false; // a JSON object whose "linkset" is an array
    std::int64_t contextCount = 0;
    std::int64_t linkCount = 0;
    bool hasAPICatalogProfile = false; // the Content-Type names the API-catalog profile

    bool operator==(const LinksetSummary&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "isLinkset", isLinkset);
        json::put(json, "contextCount", contextCount);
        json::put(json, "linkCount", linkCount);
        json::put(json, "hasAPICatalogProfile", hasAPICatalogProfile);
        return json;
    }
    static LinksetSummary fromJSON(const Json& json) {
        return LinksetSummary{
            .isLinkset = json::required<bool>(json, "isLinkset"),
            .contextCount = json::required<std::int64_t>(json, "contextCount"),
            .linkCount = json::required<std::int64_t>(json, "linkCount"),
            .hasAPICatalogProfile = json::required<bool>(json, "hasAPICatalogProfile"),
        };
    }
};

} // namespace vantorel
