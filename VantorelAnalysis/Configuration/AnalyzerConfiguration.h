#pragma once

// The thresholds and switches every page check and site check reads. The
// application builds the default once; the scan engine derives one copy per
// scan (with the scan's heuristics, already clamped) and hands it to the
// analyzers inside the site analyzer. Checks only read it.

#include <VantorelCore/CrawlFacts/ContentLengthHeuristics.h>
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>
#include <VantorelCore/Site/URLHygieneHeuristics.h>
#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <optional>

namespace vantorel {

struct AnalyzerConfiguration {
    // Lengths are counted in characters as the user sees them (grapheme clusters).
    std::int64_t maxTitleLength = 60;
    std::int64_t maxDescriptionLength = 160;
    std::int64_t maxURLLength = 115;
    // Most examples a finding names in its detail or evidence; never negative.
    std::int64_t maxExamples = 3;
    double rawTextShareThreshold = 0.2;
    std::int64_t appShellMaxText = 50;
    std::int64_t minRenderedTextForComparison = 200;
    double renderedOnlyLinkShareThreshold = 0.25;
    std::int64_t minRenderedOnlyLinks = 3;
    // What time-dependent checks treat as now; absent: the current time.
    std::optional<Date> referenceDate;
    ContentLengthHeuristics contentLength;
    // Absent: no link-graph checks.
    std::optional<LinkGraphHeuristics> linkGraph = LinkGraphHeuristics{};
    bool directiveVariants = true;
    bool redirectClassification = true;
    bool sitemapCompleteness = true;
    bool sitemapEntries = true;
    // Absent: no URL hygiene checks.
    std::optional<URLHygieneHeuristics> urlHygiene = URLHygieneHeuristics{};
    // Absent: no response-size checks.
    std::optional<ResponseSizeHeuristics> responseSize = ResponseSizeHeuristics{};
    bool hreflangCluster = true;
    bool mixedContent = true;
    bool structuredDataTypes = true;
    bool agentPageAggregation = true;
    bool linkCrawlability = true;
    bool structuredDataPolicies = true;
    bool pageHygiene = true;
    bool mixedContentSubresources = true;

    // The instant the time-dependent checks treat as now.
    Date now() const;

    // Field by field; the two numbers compare numerically, so a NaN is never equal.
    bool operator==(const AnalyzerConfiguration&) const = default;
};

} // namespace vantorel
