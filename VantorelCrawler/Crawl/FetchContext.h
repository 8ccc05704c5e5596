#pragma once

// What every fetch of one crawl, inspection batch or re-check shares and
// what the caller can stop it with. Passed down explicitly to every
// fetching operation; a copy is cheap and shares the same limiter.

#include <VantorelCrawler/Crawl/RateLimiter.h>

#include <memory>
#include <stop_token>

namespace vantorel {

struct FetchContext {
    // Absent outside any crawl or batch: each redirect-following call then
    // makes a limiter of its own that lives for that call only.
    std::shared_ptr<RateLimiter> rateLimiter;
    std::stop_token stop;
};

} // namespace vantorel
