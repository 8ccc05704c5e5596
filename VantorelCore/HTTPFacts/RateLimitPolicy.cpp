#include <VantorelCore/HTTPFacts/RateLimitPolicy.h>
#include <VantorelCore/HTTPFacts/RetryAfter.h>

namespace vantorel {

double RateLimitPolicy::fallbackDelay(std::int64_t retryIndex) const {
    if (fallbackDelays.empty())
        return 1;
    if (retryIndex < 0)
        return fallbackDelays.front();
    if (static_cast<std::uint64_t>(retryIndex) >= fallbackDelays.size())
        return fallbackDelays.back();
    return fallbackDelays[static_cast<std::size_t>(retryIndex)];
}

double RateLimitPolicy::wantedWait(std::optional<std::string_view> retryAfter, Date now,
                                   std::int64_t retryIndex) const {
    if (retryAfter) {
        if (const auto delay = RetryAfter::delay(*retryAfter, now))
            return *delay;
    }
    return fallbackDelay(retryIndex);
}

} // namespace vantorel
