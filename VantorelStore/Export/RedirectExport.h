#pragma once

// The export view of the redirect chain the crawler followed for a page:
// each hop with its permanence, resolved target, https-to-http mark and the
// normalisations it performs, then the final answer, whether the chain
// ended on a non-redirect response, why following stopped, and the chain's
// permanence. Every key is written; an absent value is null. Built from the
// page alone; never fails.

#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/RedirectNormalization.h>
#include <VantorelCore/HTTPFacts/RedirectPermanence.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct RedirectExport {
    struct Hop {
        std::int64_t index = 0; // from 1
        std::string url;
        std::int64_t statusCode = 0;
        RedirectPermanence permanence = RedirectPermanence::other;
        std::string target; // the recorded target, else the next hop's URL or the final URL
        std::int64_t targetLength = 0;
        bool httpsToHTTP = false;
        // In declaration order and never empty; absent when the hop changes
        // more than the normalisations cover.
        std::optional<std::vector<RedirectNormalization>> normalization;

        bool operator==(const Hop&) const = default;
        Json toJSON() const;
    };

    std::int64_t hopCount = 0;
    std::vector<Hop> hops;
    std::string finalURL;
    std::int64_t finalStatusCode = 0;
    HTTPStatusClass finalStatusClass = HTTPStatusClass::noResponse;
    bool resolved = false; // a response came and it is no redirect
    std::optional<RedirectStop::Reason> stopReason;
    std::optional<std::int64_t> stopLimit;
    std::optional<std::string> stopLocation;
    // "permanent", "temporary", "other" or "mixed"; absent without hops.
    std::optional<std::string> permanence;

    static RedirectExport make(const PageSnapshot& page);

    bool operator==(const RedirectExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
