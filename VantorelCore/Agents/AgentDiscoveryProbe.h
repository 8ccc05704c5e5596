#pragma once

// One of the four agent-discovery requests on the start origin (llms.txt,
// the start URL asked for Markdown, the API catalog, the AI catalog): how it
// ended, a few response headers, how much was read and, for a found file,
// the summary of its body.

#include <VantorelCore/Agents/AICatalogSummary.h>
#include <VantorelCore/Agents/LinksetSummary.h>
#include <VantorelCore/Agents/LlmsTxtSummary.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct AgentDiscoveryProbe {
    enum class Outcome {
        found,               // 2xx after same-origin redirects
        missing,             // another status below 500 except 429, or 600 and above
        error,               // 429, 5xx or no answer
        blockedByRobotsTxt,  // not requested
        redirectedOffOrigin, // not followed; finalURL is the target
    };

    std::string url;
    Outcome outcome = Outcome::missing;
    std::int64_t statusCode = 0; // 0 when no answer was received
    std::optional<std::string> finalURL;
    std::optional<std::string> contentType; // as received, parameters included
    std::optional<std::string> vary;
    std::optional<std::string> contentSignal;
    std::optional<std::int64_t> byteCount; // body bytes read
    std::optional<bool> truncated;         // cut at the probe's byte limit
    std::optional<std::string> fetchError; // when no answer came
    std::optional<LlmsTxtSummary> llmsTxt;
    std::optional<LinksetSummary> linkset;
    std::optional<AICatalogSummary> aiCatalog;

    bool operator==(const AgentDiscoveryProbe&) const = default;

    Json toJSON() const;
    static AgentDiscoveryProbe fromJSON(const Json& json);
};

template <>
struct EnumTable<AgentDiscoveryProbe::Outcome> {
    using Outcome = AgentDiscoveryProbe::Outcome;
    static constexpr std::array entries{
        EnumEntry{Outcome::found, "found"},
        EnumEntry{Outcome::missing, "missing"},
        EnumEntry{Outcome::error, "error"},
        EnumEntry{Outcome::blockedByRobotsTxt, "blocked_by_robots_txt"},
        EnumEntry{Outcome::redirectedOffOrigin, "redirected_off_origin"},
    };
};

} // namespace vantorel
