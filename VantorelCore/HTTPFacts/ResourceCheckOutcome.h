#pragma once

// How the check of one resource URL ended, and the three groups the outcomes
// fall into. Ordered by declaration: ok is the least, skippedDisabled the
// greatest. A resource that was left out always carries one of the
// "skipped" outcomes, so it is never counted as fine.

#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>

namespace vantorel {

enum class ResourceCheckOutcome {
    // checked: the check came to an end that says something about the URL
    ok,
    httpError,
    accessLimited,
    rateLimited,
    redirectUnresolved,
    stoppedHopLimit,
    stoppedOffOrigin,
    stoppedPrivate,
    stoppedRobots,
    // failed: no HTTP response
    timeout,
    tlsError,
    dnsError,
    connectionError,
    // not checked: left out by a budget, a scope rule, robots.txt,
    // cancellation or the phase being off
    skippedCrossOrigin,
    skippedRobots,
    skippedPageLimit,
    skippedRequestBudget,
    skippedTimeBudget,
    skippedOriginUnhealthy,
    skippedCancelled,
    skippedDisabled,
};

enum class ResourceCheckOutcomeGroup { checked, failed, notChecked };

template <>
struct EnumTable<ResourceCheckOutcome> {
    static constexpr std::array entries{
        EnumEntry{ResourceCheckOutcome::ok, "ok"},
        EnumEntry{ResourceCheckOutcome::httpError, "http_error"},
        EnumEntry{ResourceCheckOutcome::accessLimited, "access_limited"},
        EnumEntry{ResourceCheckOutcome::rateLimited, "rate_limited"},
        EnumEntry{ResourceCheckOutcome::redirectUnresolved, "redirect_unresolved"},
        EnumEntry{ResourceCheckOutcome::stoppedHopLimit, "stopped_hop_limit"},
        EnumEntry{ResourceCheckOutcome::stoppedOffOrigin, "stopped_off_origin"},
        EnumEntry{ResourceCheckOutcome::stoppedPrivate, "stopped_private"},
        EnumEntry{ResourceCheckOutcome::stoppedRobots, "stopped_robots"},
        EnumEntry{ResourceCheckOutcome::timeout, "timeout"},
        EnumEntry{ResourceCheckOutcome::tlsError, "tls_error"},
        EnumEntry{ResourceCheckOutcome::dnsError, "dns_error"},
        EnumEntry{ResourceCheckOutcome::connectionError, "connection_error"},
        EnumEntry{ResourceCheckOutcome::skippedCrossOrigin, "skipped_cross_origin"},
        EnumEntry{ResourceCheckOutcome::skippedRobots, "skipped_robots"},
        EnumEntry{ResourceCheckOutcome::skippedPageLimit, "skipped_page_limit"},
        EnumEntry{ResourceCheckOutcome::skippedRequestBudget, "skipped_request_budget"},
        EnumEntry{ResourceCheckOutcome::skippedTimeBudget, "skipped_time_budget"},
        EnumEntry{ResourceCheckOutcome::skippedOriginUnhealthy, "skipped_origin_unhealthy"},
        EnumEntry{ResourceCheckOutcome::skippedCancelled, "skipped_cancelled"},
        EnumEntry{ResourceCheckOutcome::skippedDisabled, "skipped_disabled"},
    };
};

template <>
struct EnumTable<ResourceCheckOutcomeGroup> {
    static constexpr std::array entries{
        EnumEntry{ResourceCheckOutcomeGroup::checked, "checked"},
        EnumEntry{ResourceCheckOutcomeGroup::failed, "failed"},
        EnumEntry{ResourceCheckOutcomeGroup::notChecked, "not_checked"},
    };
};

// The outcome of a final HTTP status.
ResourceCheckOutcome resourceCheckOutcome(std::int64_t statusCode);
// The outcome of a fetch that got no HTTP response.
ResourceCheckOutcome resourceCheckOutcome(TransportFailure failure);

constexpr ResourceCheckOutcomeGroup outcomeGroup(ResourceCheckOutcome outcome) {
    if (outcome <= ResourceCheckOutcome::stoppedRobots)
        return ResourceCheckOutcomeGroup::checked;
    if (outcome <= ResourceCheckOutcome::connectionError)
        return ResourceCheckOutcomeGroup::failed;
    return ResourceCheckOutcomeGroup::notChecked;
}

constexpr bool isChecked(ResourceCheckOutcome outcome) {
    return outcomeGroup(outcome) == ResourceCheckOutcomeGroup::checked;
}

} // namespace vantorel
