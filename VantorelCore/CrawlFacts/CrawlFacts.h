#pragma once

// Everything a scan records about the site as a whole, beside its page
// snapshots: robots.txt files, sitemaps, URLs robots.txt kept the crawler
// from, agent-discovery and missing-page probes, resource checks, the HTTPS
// check, and the analysis thresholds and switches the scan used. Stored as
// one JSON document per scan; fields added over time are optional, and an
// absent one means the scan did not record it (a check that did not run),
// never false or zero.

#include <VantorelCore/Agents/AgentDiscoveryFacts.h>
#include <VantorelCore/CrawlFacts/ContentLengthHeuristics.h>
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/HTTPFacts/ResponseSizeHeuristics.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/PageFacts/HTTPSCheck.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Robots/RobotsVerdict.h>
#include <VantorelCore/Robots/SearchCrawler.h>
#include <VantorelCore/Site/URLHygieneHeuristics.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Sitemaps/SitemapReference.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct CrawlFacts {
    // Of the start URL's origin; absent when the crawl did not respect robots.txt.
    std::optional<RobotsTxtFact> robotsTxt;
    std::vector<SitemapFact> sitemaps; // every sitemap requested, in order
    // Normalised URLs not fetched because robots.txt disallowed them for the
    // crawl's own token.
    std::vector<std::string> blockedByRobots;
    // Of every other origin whose robots.txt was fetched, ascending by url.
    std::optional<std::vector<RobotsTxtFact>> additionalRobotsTxt;
    std::optional<AgentDiscoveryFacts> agentDiscovery;
    std::optional<std::vector<MissingPageProbe>> missingPageProbes; // one per crawled origin
    std::optional<ContentLengthHeuristics> contentLength;
    std::optional<LinkGraphHeuristics> linkGraph;
    // The stop reason was something other than "completed".
    std::optional<bool> crawlStoppedEarly;
    // Analysis switches: true on, false off, absent when the scan predates them.
    std::optional<bool> directiveVariants;
    std::optional<bool> redirectClassification;
    std::optional<bool> sitemapCompleteness;
    std::optional<bool> sitemapEntries;
    // Sitemaps discovered but not requested, each address once, at most
    // SitemapReference::maxListed; unreadSitemapCount counts them all and is
    // present exactly when the list is.
    std::optional<std::vector<SitemapReference>> unreadSitemaps;
    std::optional<std::int64_t> unreadSitemapCount;
    std::optional<URLHygieneHeuristics> urlHygiene;
    std::optional<ResponseSizeHeuristics> responseSize;
    // True only when the crawl queued hreflang alternates and the switch was on.
    std::optional<bool> hreflangCluster;
    std::optional<bool> mixedContent;
    std::optional<bool> structuredDataTypes;
    std::optional<bool> agentPageAggregation;
    std::optional<bool> linkCrawlability;
    std::optional<bool> structuredDataPolicies;
    std::optional<ResourceCheckReport> resourceChecks;
    std::optional<bool> pageHygiene;
    std::optional<bool> mixedContentSubresources;
    std::optional<HTTPSCheck> httpsCheck;

    // The primary fact first, then the additional ones in stored order.
    std::vector<const RobotsTxtFact*> robotsTxtFacts() const;
    // The first of those that covers the URL's origin; null when none does.
    const RobotsTxtFact* robotsTxtFact(const URL& url) const;

    // Nothing when the text is no URL, no fact covers it, or a parsed fact
    // holds no rules.
    std::optional<RobotsVerdict> robotsVerdict(std::string_view url, SearchCrawler crawler) const;
    // The explanations for Googlebot and Bingbot, one per line; nothing when
    // neither has a verdict.
    std::optional<std::string> robotsExplanations(std::string_view url) const;

    bool operator==(const CrawlFacts&) const = default;

    Json toJSON() const;
    static CrawlFacts readJSON(JSONReader& in);
    static CrawlFacts fromJSON(const Json& json);
};

} // namespace vantorel
