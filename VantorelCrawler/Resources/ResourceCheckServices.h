#pragma once

// What the resource checks use of the crawl around them: the crawl's rate
// limiter (so 429 back-off is shared with the page fetches), its robots.txt
// cache and fetch, its sleep and clock, and its URL helpers. The crawler
// implements it over its own RateLimiter, RobotsCache and fetchRobotsTxt;
// tests implement it with fakes. Called from several check threads at once.

#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace vantorel {

class ResourceCheckServices {
public:
    // A robots.txt result: absent rules mean the file was unreachable, so
    // everything on the origin counts as disallowed.
    struct RobotsResult {
        std::optional<RobotsTxt> rules;
        RobotsTxtFact fact;
    };

    struct RobotsFetch {
        RobotsResult result;
        // The HTTP requests the fetch made.
        std::int64_t requestCount = 0;
    };

    virtual ~ResourceCheckServices() = default;

    // --- Rate limiter (keys are originKey of the URL) ----------------------
    virtual double remainingWait(const std::string& key, Date now) = 0;
    virtual void delay(const std::string& key, Date until) = 0;
    virtual bool takeRetry() = 0;

    // --- robots.txt (keys are originKey of the URL) ------------------------
    // The cached rules when the cache holds the key; nothing otherwise.
    virtual std::optional<std::optional<RobotsTxt>> cachedRobotsRules(const std::string& key) = 0;
    // Fetches the origin's robots.txt with its redirects kept on the origin.
    virtual RobotsFetch fetchRobotsTxt(const URL& origin, bool startHostIsPrivate,
                                       std::stop_token stop) = 0;
    // Stores a result unless the key already has one; the rules now cached.
    virtual std::optional<RobotsTxt> storeRobots(const std::string& key, RobotsResult result) = 0;

    // --- Time ---------------------------------------------------------------
    // Throws Cancelled when `stop` ends the wait.
    virtual void sleep(double seconds, std::stop_token stop) = 0;
    virtual Date now() = 0;

    // --- URL helpers of the crawl -------------------------------------------
    // The absolute string of the URL's origin with the path "/".
    virtual std::string originKey(const URL& url) = 0;
    // The one same-origin test of the crawl.
    virtual bool staysOnOrigin(const URL& candidate, const URL& origin) = 0;
};

} // namespace vantorel
