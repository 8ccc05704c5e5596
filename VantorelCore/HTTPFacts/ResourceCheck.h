#pragma once

// The record of one resource URL checked (or left out) by the
// resource-check phase.

#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResourceCheckOutcome.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/HTTPFacts/ResourceSize.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct ResourceCheck {
    std::string url; // as the pages refer to it (absolute)
    // The kinds under which pages refer to the URL, each once, in kind order.
    std::vector<ResourceReference::Kind> kinds;
    ResourceCheckOutcome outcome = ResourceCheckOutcome::skippedDisabled;
    std::optional<std::int64_t> statusCode; // of the last response
    std::optional<std::vector<RedirectHop>> redirects;
    std::optional<std::string> finalURL;
    std::optional<RedirectStop> redirectStop;
    std::optional<std::string> mediaType;
    // X-Content-Type-Options holds nosniff; absent without the header.
    std::optional<bool> nosniff;
    std::optional<std::int64_t> contentLength;
    std::optional<std::string> contentEncoding;
    // Body bytes counted against the phase's byte budget.
    std::optional<std::int64_t> countedBytes;
    ResourceSize size = ResourceSize::notRequested;
    // Retries made after HTTP 429.
    std::optional<std::int64_t> rateLimitRetries;
    std::optional<TransportFailure> transportFailure;

    bool operator==(const ResourceCheck&) const = default;
    Json toJSON() const;
    static ResourceCheck fromJSON(const Json& json);

    bool isRedirected() const { return redirects && !redirects->empty(); }
    // An answer that says whether the resource works: ok, httpError or accessLimited.
    bool isAnswered() const;
    bool isBroken() const { return outcome == ResourceCheckOutcome::httpError; }
};

} // namespace vantorel
