#pragma once

// What happened to one request that met HTTP 429: each retry with its wait,
// and why retrying stopped. Stored in the page snapshot.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct RateLimitRetries {
    enum class StopReason {
        maxRetries,          // still 429 after the last retry
        retryAfterTooLong,   // the wanted wait exceeded the policy's maxDelay
        scanBudgetExhausted, // the crawl had used its retries
    };

    struct Attempt {
        // The Retry-After value of the 429 answer as received.
        std::optional<std::string> retryAfter;
        // The wait before this retry, in seconds.
        double waitedSeconds = 0;

        bool operator==(const Attempt&) const = default;
        Json toJSON() const;
        static Attempt fromJSON(const Json& json);
    };

    std::vector<Attempt> attempts;
    // Absent when the last retry was answered with something other than 429.
    std::optional<StopReason> stoppedBecause;

    bool operator==(const RateLimitRetries&) const = default;
    Json toJSON() const;
    static RateLimitRetries fromJSON(const Json& json);

    // "Retried 2 times after 429 (waited 1 s, 2 s); still 429 after the last retry."
    std::string summary() const;
};

template <>
struct EnumTable<RateLimitRetries::StopReason> {
    static constexpr std::array entries{
        EnumEntry{RateLimitRetries::StopReason::maxRetries, "max_retries"},
        EnumEntry{RateLimitRetries::StopReason::retryAfterTooLong, "retry_after_too_long"},
        EnumEntry{RateLimitRetries::StopReason::scanBudgetExhausted, "scan_budget_exhausted"},
    };
};

// The pages screen's rate-limit line of a page: the description of its
// Retry-After value and the summary of its retries, joined by "; "; none
// when the page has neither.
std::optional<std::string> pageRateLimitSummary(const std::optional<std::string>& retryAfter,
                                                const std::optional<RateLimitRetries>& retries,
                                                Date now);

} // namespace vantorel
