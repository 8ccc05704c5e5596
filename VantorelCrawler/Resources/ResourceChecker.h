#pragma once

// The check of one resource URL: requested through the resource transport
// without keeping its body (images and scripts head-only, stylesheets
// counted within a byte reservation), redirects followed by hand on the
// resource's own origin, 429 retried under the crawl's rate limiter, and
// every request passed through the same gates: the origin's failure count,
// robots.txt, the rate limiter's wait, the request budget and, for
// stylesheets, the byte budget. Every path ends in exactly one outcome; the
// check never throws.

#include <VantorelCore/HTTPFacts/RateLimitPolicy.h>
#include <VantorelCore/HTTPFacts/ResourceCheck.h>
#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>
#include <VantorelCrawler/Resources/ResourceCheckServices.h>
#include <VantorelCrawler/Resources/ResourceLedger.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>

#include <stop_token>
#include <string>

namespace vantorel {

// The crawl settings a resource check reads.
struct ResourceCheckSettings {
    std::string userAgent;
    bool respectRobotsTxt = true;
    std::string robotsProductToken = std::string(RobotsTxt::productToken);
    RateLimitPolicy rateLimit;

    bool operator==(const ResourceCheckSettings&) const = default;
};

enum class ResourceRobotsVerdict { allowed, disallowed, requestBudgetExhausted, cancelled };

class ResourceChecker {
public:
    ResourceChecker(HTTPTransport& transport, ResourceCheckServices& services,
                    ResourceCheckSettings settings);

    // `limits` are the run's effective limits.
    ResourceCheck check(const ResourceCandidate& candidate, const ResourceCheckLimits& limits,
                        ResourceLedger& ledger, bool startHostIsPrivate,
                        std::stop_token stop) const;

    // Whether robots.txt lets the check request `url`; fetches the origin's
    // file on the ledger's request budget when the cache has none yet.
    ResourceRobotsVerdict robotsVerdict(const URL& url, ResourceLedger& ledger,
                                        bool startHostIsPrivate, std::stop_token stop) const;

    const ResourceCheckSettings& settings() const { return m_settings; }

private:
    // The requests charged before a robots.txt fetch: one per hop and per 429 retry.
    std::int64_t robotsFetchCharge() const;

    HTTPTransport& m_transport;
    ResourceCheckServices& m_services;
    ResourceCheckSettings m_settings;
};

} // namespace vantorel
