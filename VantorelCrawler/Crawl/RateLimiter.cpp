#include <VantorelCrawler/Crawl/RateLimiter.h>

#include <chrono>
#include <cmath>

namespace vantorel {

RateLimiter::RateLimiter(RateLimitPolicy policy)
    : m_policy(std::move(policy)) {}

double RateLimiter::remainingWait(const std::string& key, Date now) const {
    Date notBefore;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_notBefore.find(key);
        if (found == m_notBefore.end())
            return 0;
        notBefore = found->second;
    }
    const double seconds = std::chrono::duration<double>(notBefore - now).count();
    if (std::isnan(seconds) || seconds < 0)
        return 0;
    return seconds;
}

void RateLimiter::delay(const std::string& key, Date until) {
    std::lock_guard lock(m_mutex);
    auto [entry, inserted] = m_notBefore.try_emplace(key, until);
    if (!inserted && until > entry->second)
        entry->second = until;
}

bool RateLimiter::takeRetry() {
    std::lock_guard lock(m_mutex);
    if (m_retriesUsed >= m_policy.maxRetriesPerScan)
        return false;
    ++m_retriesUsed;
    return true;
}

std::int64_t RateLimiter::retriesUsed() const {
    std::lock_guard lock(m_mutex);
    return m_retriesUsed;
}

} // namespace vantorel
