#pragma once

// The resource checks and the missing-page probes as operations of the
// crawler: adapters that give them the crawler's transports, rate limiter,
// robots.txt cache, page fetch, redirect following, sleep and clock.

#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>

#include <functional>
#include <string>
#include <vector>

namespace vantorel {

// The crawl's missing-page probes (run by its post-crawl phases).
std::vector<MissingPageProbe> probeMissingPages(const Crawler& crawler,
                                                const std::vector<PageSnapshot>& pages,
                                                const URL& startURL, RobotsCache& robotsCache,
                                                bool startHostIsPrivate,
                                                const FetchContext& context);

// The crawl's resource-check phase (run by its post-crawl phases, also
// after a stop).
ResourceCheckReport runResourceChecks(const Crawler& crawler,
                                      const std::vector<PageSnapshot>& pages, const URL& startURL,
                                      RobotsCache& robotsCache, bool startHostIsPrivate,
                                      const std::function<void(const std::string& url)>& progress,
                                      const FetchContext& context);

// The scan engine's re-check of resource URLs: one check per candidate, in
// order, with a robots.txt cache of its own and the context's rate limiter
// (or a new one for the call).
std::vector<ResourceCheck> recheckResources(const Crawler& crawler,
                                            const std::vector<ResourceCandidate>& candidates,
                                            const ResourceCheckLimits& limits, const URL& startURL,
                                            const FetchContext& context);

} // namespace vantorel
