#pragma once

// The bounds within which the crawler waits and asks again after HTTP 429.

#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vantorel {

struct RateLimitPolicy {
    // Retries of one request; a 429 after the last one stops with max_retries.
    std::int64_t maxRetries = 2;
    // The longest wait accepted, in seconds; a longer wanted wait stops with
    // retry_after_too_long.
    double maxDelay = 30;
    // Waits in seconds when a 429 carries no usable Retry-After: the entry at
    // the retry's index, the last entry after that, 1 second when empty.
    std::vector<double> fallbackDelays = {1, 2};
    // Retries one crawl may make across every request.
    std::int64_t maxRetriesPerScan = 10;

    bool operator==(const RateLimitPolicy&) const = default;

    // The fallback wait before the retry with this index (0 for the first).
    double fallbackDelay(std::int64_t retryIndex) const;

    // The wait a retry wants: the Retry-After delay when the header reads as
    // one, else the fallback wait.
    double wantedWait(std::optional<std::string_view> retryAfter, Date now,
                      std::int64_t retryIndex) const;
};

} // namespace vantorel
