#pragma once

// Every setting of one crawl, with the one set of defaults that the
// application's crawler settings start from and the engine's own default
// scan settings use unchanged. A plain value: copied into the crawler and
// from there into every fetch the crawl starts.

#include <VantorelCore/HTTPFacts/RateLimitPolicy.h>
#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>

#include <cstdint>
#include <string>

namespace vantorel {

struct CrawlConfiguration {
    // The User-Agent of a configuration that the application has not given
    // its own version yet.
    static std::string defaultUserAgent();
    static HTMLExtractor::Limits defaultExtractionLimits();

    CrawlScope scope = CrawlScope::host;
    std::int64_t maxPages = 500;
    // Width of the crawl's task group, used as at least 1.
    std::int64_t concurrency = 4;
    bool respectRobotsTxt = true;
    bool readSitemaps = true;
    // Redirect hops followed for one page: 19, the most a browser follows.
    std::int64_t maxRedirects = 19;
    std::int64_t maxSitemaps = 20;
    std::string userAgent = defaultUserAgent();
    // The user-agent token under which robots.txt rules are matched.
    std::string robotsProductToken = "vantorel";
    // Seconds. Every request sent through redirect following uses these;
    // resource requests use their own limits.
    double requestTimeout = 20.0;
    double requestDeadline = 60.0;
    // Body cap of page requests, in bytes.
    std::int64_t maxBodyBytes = 5'242'880;
    HTMLExtractor::Limits extractionLimits = defaultExtractionLimits();
    // URLs the frontier accepts over the whole crawl.
    std::int64_t maxQueuedURLs = 50'000;
    bool renderJavaScript = true;
    bool checkAgentDiscovery = true;
    bool queueHreflangTargets = true;
    RateLimitPolicy rateLimit;
    bool probeMissingPages = true;
    bool checkHTTPS = true;
    ResourceCheckLimits resourceChecks;

    bool operator==(const CrawlConfiguration&) const = default;
};

} // namespace vantorel
