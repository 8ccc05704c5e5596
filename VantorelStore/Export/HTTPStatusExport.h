#pragma once

// The export view of one page's HTTP status: the code with its class and
// text, the page-indexing report's reason for the class, the Retry-After
// value and whether it reads as a delay, the transport failure of a page
// without a response, and the retries after HTTP 429. Every key is written;
// an absent value is null, except inside the retries, which leave absent
// keys out. Built from the page alone; never fails.

#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct PageSnapshot;

struct HTTPStatusExport {
    struct Retries {
        struct Attempt {
            std::optional<std::string> retryAfter; // as received
            double waitedSeconds = 0;

            bool operator==(const Attempt&) const = default;
            Json toJSON() const;
        };

        std::vector<Attempt> attempts; // in the order made
        std::optional<RateLimitRetries::StopReason> stoppedBecause;

        bool operator==(const Retries&) const = default;
        Json toJSON() const;
    };

    std::int64_t statusCode = 0; // 0 when no response came
    HTTPStatusClass statusClass = HTTPStatusClass::noResponse;
    std::string description; // "HTTP 404 Not Found", "HTTP 200", "no response"
    std::optional<std::string> searchConsoleReason;
    std::optional<std::string> retryAfter; // as recorded
    // Whether the value reads as a delay; absent without a value.
    std::optional<bool> retryAfterValid;
    // Only for status 0, and then always present.
    std::optional<TransportFailure> transportFailure;
    std::optional<Retries> rateLimitRetries;

    static HTTPStatusExport make(const PageSnapshot& page);

    bool operator==(const HTTPStatusExport&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
