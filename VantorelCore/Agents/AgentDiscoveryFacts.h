#pragma once

// What the start origin serves at four places AI agents are said to look:
// llms.txt, the start URL asked for Markdown, the API catalog and the AI
// catalog. Facts only: their presence is no evidence of use.

#include <VantorelCore/Agents/AgentDiscoveryProbe.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <string_view>

namespace vantorel {

struct AgentDiscoveryFacts {
    static constexpr std::string_view llmsTxtPath = "/llms.txt";
    static constexpr std::string_view apiCatalogPath = "/.well-known/api-catalog";
    static constexpr std::string_view aiCatalogPath = "/.well-known/ai-catalog.json";
    static constexpr std::string_view markdownAcceptHeader =
        "text/markdown, text/html;q=0.9, */*;q=0.8";
    static constexpr std::string_view mcpServerCardMediaType = "application/mcp-server-card+json";
    // The most of each answer that is read.
    static constexpr std::int64_t llmsTxtByteLimit = 524288;
    static constexpr std::int64_t markdownByteLimit = 262144;
    static constexpr std::int64_t catalogByteLimit = 262144;
    static constexpr std::string_view disclaimer =
        "These are facts about what the site serves to Vantorel's own requests. The agent-vendor "
        "documentation Vantorel's agent list is based on doesn't say that any crawler or agent "
        "reads /llms.txt, requests Markdown, or uses these catalogs, so their presence isn't "
        "evidence of use, readiness or a ranking benefit, and their absence isn't an SEO problem.";

    AgentDiscoveryProbe llmsTxt;
    AgentDiscoveryProbe markdown;
    AgentDiscoveryProbe apiCatalog;
    AgentDiscoveryProbe aiCatalog;

    bool operator==(const AgentDiscoveryFacts&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "llmsTxt", llmsTxt);
        json::put(json, "markdown", markdown);
        json::put(json, "apiCatalog", apiCatalog);
        json::put(json, "aiCatalog", aiCatalog);
        return json;
    }
    static AgentDiscoveryFacts fromJSON(const Json& json) {
        return AgentDiscoveryFacts{
            .llmsTxt = json::required<AgentDiscoveryProbe>(json, "llmsTxt"),
            .markdown = json::required<AgentDiscoveryProbe>(json, "markdown"),
            .apiCatalog = json::required<AgentDiscoveryProbe>(json, "apiCatalog"),
            .aiCatalog = json::required<AgentDiscoveryProbe>(json, "aiCatalog"),
        };
    }
};

} // namespace vantorel
