#pragma once

// The budgets of the resource-check phase. Values out of range are kept as
// set until the limits are clamped; the phase works only with clamped limits.

#include <VantorelCore/JSON/JSON.h>

#include <cstdint>

namespace vantorel {

template <typename T>
struct ClosedRange {
    T lowerBound;
    T upperBound;

    constexpr bool contains(T value) const { return lowerBound <= value && value <= upperBound; }
};

struct ResourceCheckLimits {
    bool enabled = true;
    // HTTP requests the phase may send in one scan.
    std::int64_t maxRequests = 1000;
    // Resource URLs taken from one page.
    std::int64_t maxCandidatesPerPage = 200;
    // Body bytes read from one resource.
    std::int64_t maxBodyBytesPerResource = 2'097'152;
    // Body bytes the phase may count in one scan.
    std::int64_t maxCountedBytes = 52'428'800;
    // Redirect hops followed for one resource.
    std::int64_t maxRedirects = 10;
    // Seconds.
    double idleTimeout = 10.0;
    double requestDeadline = 20.0;
    double phaseTimeLimit = 300.0;
    // Requests in flight at once.
    std::int64_t concurrency = 4;
    // Failed requests after which an origin is no longer asked.
    std::int64_t originFailureLimit = 5;

    static constexpr ClosedRange<std::int64_t> maxRequestsRange{0, 10'000};
    static constexpr ClosedRange<std::int64_t> maxCandidatesPerPageRange{1, 1'000};
    static constexpr ClosedRange<std::int64_t> maxBodyBytesPerResourceRange{65'536, 5'242'880};
    static constexpr ClosedRange<std::int64_t> maxCountedBytesRange{0, 524'288'000};
    static constexpr ClosedRange<std::int64_t> maxRedirectsRange{0, 19};
    static constexpr ClosedRange<double> idleTimeoutRange{2.0, 20.0};
    static constexpr ClosedRange<double> requestDeadlineRange{5.0, 60.0};
    static constexpr ClosedRange<double> phaseTimeLimitRange{30.0, 900.0};
    static constexpr ClosedRange<std::int64_t> concurrencyRange{1, 6};
    static constexpr ClosedRange<std::int64_t> originFailureLimitRange{1, 20};

    // The ceilings of a re-check of a few pages' resources.
    static constexpr std::int64_t recheckMaxRequests = 100;
    static constexpr std::int64_t recheckMaxCountedBytes = 10'485'760;
    static constexpr double recheckPhaseTimeLimit = 60.0;

    // The Doubles compare as numbers, so limits holding a NaN equal nothing.
    bool operator==(const ResourceCheckLimits&) const = default;

    // Every field brought into its range; a NaN duration takes the lower bound.
    ResourceCheckLimits clamped() const;
    // Clamped, then held to the re-check ceilings.
    ResourceCheckLimits clampedForRecheck() const;

    Json toJSON() const;
    static ResourceCheckLimits fromJSON(const Json& json);
};

} // namespace vantorel
