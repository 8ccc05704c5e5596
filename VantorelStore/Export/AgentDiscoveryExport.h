#pragma once

// The export view of a scan's four agent-discovery requests to the start
// origin (llms.txt, the start URL asked for as Markdown, the API catalog,
// the AI catalog): each a flat object of the request's common facts and a
// summary of what came back, after a fixed note that these are facts about
// the site's answers and no evidence that any agent uses them. Every key is
// written; an absent value is null.

#include <VantorelCore/Agents/AICatalogSummary.h>
#include <VantorelCore/Agents/AgentDiscoveryProbe.h>
#include <VantorelCore/Agents/LinksetSummary.h>
#include <VantorelCore/Agents/LlmsTxtSummary.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct AgentDiscoveryFacts;

struct AgentDiscoveryExport {
    // The keys every probe object opens with.
    struct Common {
        std::string url;
        AgentDiscoveryProbe::Outcome outcome = AgentDiscoveryProbe::Outcome::missing;
        std::int64_t statusCode = 0;
        std::optional<std::string> finalURL;
        std::optional<std::string> contentType;
        std::optional<std::int64_t> bytes;
        bool truncated = false; // an unrecorded mark reads false
        std::optional<std::string> fetchError;
        bool servedHTML = false; // found, and the answer is an HTML page

        static Common make(const AgentDiscoveryProbe& probe);

        bool operator==(const Common&) const = default;
        // Adds the common keys to a probe's object.
        void appendTo(Json& object) const;
    };

    struct LlmsTxt {
        Common common;
        std::optional<LlmsTxtSummary> summary; // only for a found file

        bool operator==(const LlmsTxt&) const = default;
        Json toJSON() const;
    };

    struct Markdown {
        Common common;
        bool negotiated = false;
        std::optional<std::string> vary;
        std::optional<bool> varyIncludesAccept; // only for a found answer
        std::optional<std::string> contentSignal;

        bool operator==(const Markdown&) const = default;
        // Adds "accept", the Accept header the probe sends.
        Json toJSON() const;
    };

    struct APICatalog {
        Common common;
        std::optional<LinksetSummary> linkset; // only for a found answer

        bool operator==(const APICatalog&) const = default;
        Json toJSON() const;
    };

    struct AICatalog {
        Common common;
        std::optional<AICatalogSummary> catalog; // only for a found answer

        bool operator==(const AICatalog&) const = default;
        Json toJSON() const;
    };

    LlmsTxt llmsTxt;
    Markdown markdown;
    APICatalog apiCatalog;
    AICatalog aiCatalog;

    static AgentDiscoveryExport make(const AgentDiscoveryFacts& facts);

    bool operator==(const AgentDiscoveryExport&) const = default;
    // Adds "note", the fixed disclaimer.
    Json toJSON() const;
};

} // namespace vantorel
