#pragma once

// Everything one redirect-following fetch saw: where it ended, the hops, the
// last answer, and why it stopped when it did not end on a final answer.

#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCrawler/Transport/HTTPResponse.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct FollowOutcome {
    static constexpr const char* cancelledText = "Cancelled.";
    static constexpr const char* privateNetworkText =
        "Redirect into a private or local network was not followed.";
    static constexpr const char* offOriginText =
        "Redirect off the scanned origin was not followed.";

    // The key of the last URL requested, or of the refused target.
    std::string finalURL;
    // One per redirect answer whose Location resolved, the refused one included.
    std::vector<RedirectHop> hops;
    // The last answer; absent after a transport failure or cancellation.
    std::optional<HTTPResponse> response;
    std::optional<std::string> error;
    bool cancelled = false;
    // A redirect off the given origin was refused.
    bool leftOrigin = false;
    std::optional<TransportFailure> failure;
    // Present once a 429 answer was received.
    std::optional<RateLimitRetries> rateLimitRetries;
    // Why following stopped at a redirect answer.
    std::optional<RedirectStop> stop;

    bool operator==(const FollowOutcome&) const = default;
};

} // namespace vantorel
