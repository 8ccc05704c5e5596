#pragma once

#include <VantorelCore/CrawlFacts/ContentLengthHeuristics.h>
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/URLHygieneHeuristics.h>
#include <VantorelCrawler/Crawl/CrawlConfiguration.h>

#include <cstdint>
#include <optional>

namespace vantorel {

// The engine's settings for new scans, inspections and verifications: what
// fills a request's open fields, the base crawl configuration of every
// crawler the engine builds, and the analysis thresholds the user set. The
// application derives them from its crawler settings and hands every change
// to the engine; a scan keeps the defaults it started with.
struct ScanDefaults {
    CrawlScope scope = CrawlScope::host;
    std::int64_t maxPages = 500;
    bool renderJavaScript = true;
    CrawlConfiguration crawl;
    // Absent: the analyzer's own value stays; present: it replaces the
    // analyzer's, clamped by the engine.
    std::optional<ContentLengthHeuristics> contentLength;
    std::optional<LinkGraphHeuristics> linkGraph;
    std::optional<URLHygieneHeuristics> urlHygiene;
    std::optional<ResponseSizeHeuristics> responseSize;

    bool operator==(const ScanDefaults&) const = default;
};

} // namespace vantorel
