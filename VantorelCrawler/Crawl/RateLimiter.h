#pragma once

// The shared memory of HTTP 429 back-off for one crawl (or one inspection
// batch): per origin key the earliest moment the next request may go out,
// and the retries granted against the crawl's budget. It sends nothing and
// holds no queue; fetchers ask it before every request and tell it after
// every 429 answer. Safe to share between the crawl's fetch threads.

#include <VantorelCore/HTTPFacts/RateLimitPolicy.h>
#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace vantorel {

class RateLimiter {
public:
    explicit RateLimiter(RateLimitPolicy policy);

    const RateLimitPolicy& policy() const { return m_policy; }

    // Seconds until the key's not-before date; 0 without an entry or when the
    // date has passed.
    double remainingWait(const std::string& key, Date now) const;

    // Keeps the later of the stored date and `until`: a date never moves earlier.
    void delay(const std::string& key, Date until);

    // Grants one retry from the budget, or refuses once maxRetriesPerScan
    // have been granted. The check and the count are one step.
    bool takeRetry();

    std::int64_t retriesUsed() const;

private:
    const RateLimitPolicy m_policy;
    mutable std::mutex m_mutex;
    std::map<std::string, Date> m_notBefore;
    std::int64_t m_retriesUsed = 0;
};

} // namespace vantorel
