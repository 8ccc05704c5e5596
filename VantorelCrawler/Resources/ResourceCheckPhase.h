#pragma once

// The resource-check phase after a crawl, and the re-check of given resource
// URLs for the scan engine's URL verification. A run checks its candidates
// in candidate order with at most `width` checks in flight, against a time
// limit: a worker and a timer race, the first to end stops the other, and
// checks that never finished are recorded as out of time or cancelled.

#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>
#include <VantorelCrawler/Resources/ResourceChecker.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace vantorel {

// Receives the URL of every candidate whose check has just finished; called
// from several check threads at once.
using ResourceProgress = std::function<void(const std::string& url)>;

struct ResourceCheckRun {
    std::vector<ResourceCheck> checks; // one per candidate, in candidate order
    std::int64_t requestsUsed = 0;
    std::int64_t bytesCounted = 0;
};

// The configured limits clamped, with the width as concurrency: the smaller
// of the clamped concurrency and the crawl's own (taken as at least 1).
ResourceCheckLimits effectiveResourceLimits(const ResourceCheckLimits& configured,
                                            std::int64_t crawlConcurrency);

// Seconds a run may take: the override when it holds a number (a negative
// one counting as 0), else the limits' phaseTimeLimit. Infinity means no
// time limit.
double resourcePhaseTimeLimit(const ResourceCheckLimits& effective,
                              std::optional<double> timeLimitOverride);

// The body both entries share. `limits` are effective limits.
ResourceCheckRun checkResources(const ResourceChecker& checker,
                                const std::vector<ResourceCandidate>& candidates,
                                const ResourceCheckLimits& limits, double timeLimitSeconds,
                                bool startHostIsPrivate, const ResourceProgress& progress,
                                std::stop_token stop);

// The crawl's phase. Never throws; also reports when checks are off or the
// crawl was cancelled.
ResourceCheckReport
runResourceChecks(const ResourceChecker& checker, const std::vector<PageSnapshot>& pages,
                  const URL& startURL, CrawlScope scope, const ResourceCheckLimits& configured,
                  std::int64_t crawlConcurrency, std::optional<double> timeLimitOverride,
                  bool startHostIsPrivate, const ResourceProgress& progress, std::stop_token stop);

// One check per candidate, in the given order. The checker's services should
// hold a robots.txt cache of its own and the caller's rate limiter (or a new
// one); the start URL's host decides whether private hosts may be asked.
std::vector<ResourceCheck> recheckResources(const ResourceChecker& checker,
                                            const std::vector<ResourceCandidate>& candidates,
                                            const ResourceCheckLimits& limits, const URL& startURL,
                                            std::int64_t crawlConcurrency,
                                            std::optional<double> timeLimitOverride,
                                            std::stop_token stop);

} // namespace vantorel
