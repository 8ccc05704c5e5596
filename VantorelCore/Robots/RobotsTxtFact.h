#pragma once

// One robots.txt file as the crawl met it: where it was asked for, what came
// back, how the answer was read and, for a 2xx answer, the parsed file.

#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Robots/RobotsTxt.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct RobotsTxtFact {
    enum class Outcome {
        parsed,      // a 2xx answer: the rules apply
        unavailable, // counts as no file (4xx other than 429, or a redirect chain ending on 3xx)
        unreachable, // no answer, 429 or 5xx: the crawl stops to respect it
    };

    // The crawler reads at most this much of the body and follows at most
    // this many redirects.
    static constexpr std::int64_t maxFetchBytes = 1'048'576;
    static constexpr std::int64_t maxRedirects = 5;

    std::string url; // the origin followed by "/robots.txt"
    Outcome outcome = Outcome::unavailable;
    std::int64_t statusCode = 0; // of the final answer; 0 without one
    std::optional<std::string> fetchError;
    std::optional<RobotsTxt> rules;                    // present for parsed
    std::optional<std::vector<RedirectHop>> redirects; // absent when none were followed
    std::optional<std::string> finalURL;               // present when redirects were followed
    std::optional<std::int64_t> byteCount;            // of the body as received; present for parsed
    std::optional<TransportFailure> transportFailure; // when there was no answer

    // "Found and respected, 3 groups, 1 sitemap declared", "None (404);
    // everything is allowed", …
    std::string statusText() const;

    // Absent when an answer came; otherwise the stored kind, else the kind
    // the error text names, else other.
    std::optional<TransportFailure> effectiveTransportFailure() const;

    // Whether this is the robots.txt of the URL's origin: scheme, host and
    // effective port (443 for https, 80 for http) compared, letter case
    // ignored. A fact whose url does not parse covers nothing.
    bool covers(const URL& url) const;

    bool operator==(const RobotsTxtFact&) const = default;

    Json toJSON() const;
    static RobotsTxtFact fromJSON(const Json& json);
};

template <>
struct EnumTable<RobotsTxtFact::Outcome> {
    using Outcome = RobotsTxtFact::Outcome;
    static constexpr std::array entries{
        EnumEntry{Outcome::parsed, "parsed"},
        EnumEntry{Outcome::unavailable, "unavailable"},
        EnumEntry{Outcome::unreachable, "unreachable"},
    };
};

} // namespace vantorel
