#pragma once

// What the start origin serves at the four places AI agents are said to look
// at: /llms.txt, the start URL asked for as Markdown, the API catalog and the
// AI catalog. Kept in the crawl facts; the crawl sends the requests.

#include <VantorelCore/Agents/AgentDiscoveryProbe.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorel {

struct AgentDiscoveryFacts {
    static constexpr std::string_view llmsTxtPath = "/llms.txt";
    static constexpr std::string_view apiCatalogPath = "/.well-known/api-catalog";
    static constexpr std::string_view aiCatalogPath = "/.well-known/ai-catalog.json";
    static constexpr std::string_view markdownAcceptHeader =
        "text/markdown, text/html;q=0.9, */*;q=0.8";
    // The entry type that marks an MCP server card in an AI catalog.
    static constexpr std::string_view mcpServerCardMediaType = "application/mcp-server-card+json";
    // The most of each answer that is read.
    static constexpr std::int64_t llmsTxtByteLimit = 524288;
    static constexpr std::int64_t markdownByteLimit = 262144;
    static constexpr std::int64_t catalogByteLimit = 262144;

    // The Accept headers of the three file requests.
    static constexpr std::string_view llmsTxtAcceptHeader =
        "text/markdown, text/plain;q=0.9, */*;q=0.8";
    static constexpr std::string_view apiCatalogAcceptHeader =
        "application/linkset+json, application/json;q=0.9, */*;q=0.1";
    static constexpr std::string_view aiCatalogAcceptHeader =
        "application/ai-catalog+json, application/json;q=0.9, */*;q=0.1";

    // Shown with the probes and written as the export section's note.
    static constexpr std::string_view disclaimer =
        "These are facts about what the site serves to Vantorel's own requests. The "
        "agent-vendor documentation Vantorel's agent list is based on doesn't say that any "
        "crawler or agent reads /llms.txt, requests Markdown, or uses these catalogs, so their "
        "presence isn't evidence of use, readiness or a ranking benefit, and their absence isn't "
        "an SEO problem.";

    AgentDiscoveryProbe llmsTxt;
    AgentDiscoveryProbe markdown;
    AgentDiscoveryProbe apiCatalog;
    AgentDiscoveryProbe aiCatalog;

    bool operator==(const AgentDiscoveryFacts&) const = default;

    // One line per probe for display.
    std::string llmsTxtStatusText() const;
    std::string markdownStatusText() const;
    std::string apiCatalogStatusText() const;
    std::string aiCatalogStatusText() const;

    Json toJSON() const;
    static AgentDiscoveryFacts fromJSON(const Json& json);
};

} // namespace vantorel
