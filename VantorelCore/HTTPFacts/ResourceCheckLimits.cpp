#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>

#include <algorithm>
#include <cmath>

namespace vantorel {

namespace {

std::int64_t clampedInto(std::int64_t value, ClosedRange<std::int64_t> range) {
    return std::clamp(value, range.lowerBound, range.upperBound);
}

double clampedInto(double value, ClosedRange<double> range) {
    if (std::isnan(value))
        return range.lowerBound;
    return std::min(std::max(value, range.lowerBound), range.upperBound);
}

} // namespace

ResourceCheckLimits ResourceCheckLimits::clamped() const {
    ResourceCheckLimits limits = *this;
    limits.maxRequests = clampedInto(maxRequests, maxRequestsRange);
    limits.maxCandidatesPerPage = clampedInto(maxCandidatesPerPage, maxCandidatesPerPageRange);
    limits.maxBodyBytesPerResource =
        clampedInto(maxBodyBytesPerResource, maxBodyBytesPerResourceRange);
    limits.maxCountedBytes = clampedInto(maxCountedBytes, maxCountedBytesRange);
    limits.maxRedirects = clampedInto(maxRedirects, maxRedirectsRange);
    limits.idleTimeout = clampedInto(idleTimeout, idleTimeoutRange);
    limits.requestDeadline = clampedInto(requestDeadline, requestDeadlineRange);
    limits.phaseTimeLimit = clampedInto(phaseTimeLimit, phaseTimeLimitRange);
    limits.concurrency = clampedInto(concurrency, concurrencyRange);
    limits.originFailureLimit = clampedInto(originFailureLimit, originFailureLimitRange);
    return limits;
}

ResourceCheckLimits ResourceCheckLimits::clampedForRecheck() const {
    ResourceCheckLimits limits = clamped();
    limits.maxRequests = std::min(limits.maxRequests, recheckMaxRequests);
    limits.maxCountedBytes = std::min(limits.maxCountedBytes, recheckMaxCountedBytes);
    limits.phaseTimeLimit = std::min(limits.phaseTimeLimit, recheckPhaseTimeLimit);
    return limits;
}

Json ResourceCheckLimits::toJSON() const {
    Json json = Json::object();
    json::put(json, "enabled", enabled);
    json::put(json, "maxRequests", maxRequests);
    json::put(json, "maxCandidatesPerPage", maxCandidatesPerPage);
    json::put(json, "maxBodyBytesPerResource", maxBodyBytesPerResource);
    json::put(json, "maxCountedBytes", maxCountedBytes);
    json::put(json, "maxRedirects", maxRedirects);
    json::put(json, "idleTimeout", idleTimeout);
    json::put(json, "requestDeadline", requestDeadline);
    json::put(json, "phaseTimeLimit", phaseTimeLimit);
    json::put(json, "concurrency", concurrency);
    json::put(json, "originFailureLimit", originFailureLimit);
    return json;
}

ResourceCheckLimits ResourceCheckLimits::fromJSON(const Json& json) {
    return {
        json::required<bool>(json, "enabled"),
        json::required<std::int64_t>(json, "maxRequests"),
        json::required<std::int64_t>(json, "maxCandidatesPerPage"),
        json::required<std::int64_t>(json, "maxBodyBytesPerResource"),
        json::required<std::int64_t>(json, "maxCountedBytes"),
        json::required<std::int64_t>(json, "maxRedirects"),
        json::required<double>(json, "idleTimeout"),
        json::required<double>(json, "requestDeadline"),
        json::required<double>(json, "phaseTimeLimit"),
        json::required<std::int64_t>(json, "concurrency"),
        json::required<std::int64_t>(json, "originFailureLimit"),
    };
}

} // namespace vantorel
