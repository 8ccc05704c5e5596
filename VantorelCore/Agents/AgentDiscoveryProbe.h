#pragma once

// One agent-discovery request of a scan (llms.txt, Markdown negotiation of
// the start URL, the API catalog, the AI catalog): how it ended, a few
// response headers as received, and the summary of a found file.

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
        found,               // 2xx, after same-origin redirects
        missing,             // any other status below 500 except 429, or 600 and above
        error,               // 429, 5xx, or no answer (statusCode 0, fetchError set)
        blockedByRobotsTxt,  // not requested (statusCode 0)
        redirectedOffOrigin, // not followed; finalURL holds the target
    };

    std::string url;
    Outcome outcome = Outcome::missing;
    std::int64_t statusCode = 0; // 0 when no answer came
    // Where the request ended when a redirect was involved; for
    // redirectedOffOrigin the off-origin target.
    std::optional<std::string> finalURL;
    std::optional<std::string> contentType; // as received, parameters included
    std::optional<std::string> vary;
    std::optional<std::string> contentSignal;
    std::optional<std::int64_t> byteCount;
    std::optional<bool> truncated; // true when the body was cut at the byte limit
    std::optional<std::string> fetchError;
    // The summary of a found answer, on the probe of its own kind only.
    std::optional<LlmsTxtSummary> llmsTxt;
    std::optional<LinksetSummary> linkset;
    std::optional<AICatalogSummary> aiCatalog;

    bool operator==(const AgentDiscoveryProbe&) const = default;

    // The Content-Type's media type, trimmed and lower-cased; absent without
    // one (or for a header made only of ";"), possibly empty.
    std::optional<std::string> mediaType() const;
    bool negotiatedMarkdown() const; // found, and answered as text/markdown
    bool varyIncludesAccept() const; // false without a Vary header
    // An HTML media type, or an llms.txt body that turned out to be HTML.
    bool servesHTML() const;
    // The status text shared by every probe; absent for found, where each
    // probe has its own.
    std::optional<std::string> outcomeStatusText() const;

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
