#pragma once

// The export view of one missing-page probe: the made-up URL and its
// outcome, whether the site answers success for missing pages, the
// response's status, redirects, type and failure, and for an HTML answer
// its title, first h1, text length, noindex and rendered URL, where a
// script on the answer sends the browser, and whether the answer can serve
// as the missing-page template. Every key is written; an absent value is
// null.

#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct CrawlFacts;

struct MissingPageProbeExport {
    struct Hop {
        std::string url;
        std::int64_t statusCode = 0;

        bool operator==(const Hop&) const = default;
        Json toJSON() const;
    };

    struct ScriptTarget {
        std::string url;
        std::int64_t statusCode = 0;

        bool operator==(const ScriptTarget&) const = default;
        Json toJSON() const;
    };

    std::string origin;
    std::string url;
    MissingPageProbe::Outcome outcome = MissingPageProbe::Outcome::other;
    bool returnsSuccessForMissingPages = false;
    // The response's values; absent when the URL was not requested.
    std::optional<std::int64_t> statusCode;
    std::optional<HTTPStatusClass> statusClass;
    std::optional<std::string> finalURL;
    std::vector<Hop> redirects;
    std::optional<std::string> contentType;
    std::optional<std::string> fetchError;
    std::optional<TransportFailure> transportFailure; // only for status 0
    // The HTML answer's values; absent for any other answer.
    std::optional<std::string> title;
    std::optional<std::string> h1;
    std::optional<std::int64_t> textLength;
    std::optional<EvidenceSource> valuesSource; // rendered or raw HTML
    std::optional<bool> noindex;
    std::optional<std::string> renderedURL;
    std::optional<ScriptTarget> scriptTarget;
    bool templateUsable = false;

    static MissingPageProbeExport make(const MissingPageProbe& probe);
    // Every probe of the facts in stored order; nothing when the scan did
    // not run the probes.
    static std::optional<std::vector<MissingPageProbeExport>> exports(const CrawlFacts& facts);

    bool operator==(const MissingPageProbeExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
