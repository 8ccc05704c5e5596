#pragma once

// The two size readings of a resource answer: the body bytes counted within
// the request's cap, and the Content-Length the server declared.

#include <VantorelCrawler/Transport/HTTPRequest.h>
#include <VantorelCrawler/Transport/HTTPResponse.h>

#include <cstdint>
#include <optional>

namespace vantorel {

struct CountedBodySize {
    std::int64_t bytes = 0;
    // The body went on past the cap, so the real size is larger.
    bool isLowerBound = false;

    bool operator==(const CountedBodySize&) const = default;
};

// The transport's own count when it has one; else, for an identity-encoded
// 2xx answer to a countIdentity request, the received body within the cap.
std::optional<CountedBodySize> countedBodySize(const HTTPResponse& response,
                                               const HTTPRequest& request);

// The Content-Length header when it is a plain run of at most 18 ASCII digits
// (white space around it allowed).
std::optional<std::int64_t> declaredContentLength(const HTTPResponse& response);

} // namespace vantorel
