#pragma once

// The one small interface through which the crawler's own requests go.
// Its contract: redirects are never followed (a 3xx comes back with its
// Location); no cookies are sent or stored and nothing is answered from a
// cache; no credentials are ever sent; a body is never kept past the
// request's maxBodyBytes (cut there, bodyTruncated set); a body whose media
// type the caller does not want is not downloaded.

#include <VantorelCrawler/Transport/HTTPRequest.h>
#include <VantorelCrawler/Transport/HTTPResponse.h>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string_view>

namespace vantorel {

class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;

    // Blocks until the answer is in. Every HTTP status is a response. Throws
    // TransportError when no usable response came back, and Cancelled when
    // `stop` was requested while the request ran. Safe to call from many
    // threads at once.
    virtual HTTPResponse get(const HTTPRequest& request, std::stop_token stop) = 0;
};

// Absent or empty, text/*, application/xhtml+xml, application/xml, *+xml,
// application/x-gzip and application/gzip.
bool isReadableMediaType(const std::optional<std::string>& mediaType);

// application/json and *+json.
bool isJSONMediaType(const std::optional<std::string>& mediaType);

// A 2xx answer whose Content-Encoding lists nothing but "identity" (no
// header at all counts as identity): its received bytes measure the body.
bool isIdentityEncoded(std::int64_t statusCode, const std::optional<std::string>& contentEncoding);

// What a transport does with the body once the head is in. Decided once.
enum class BodyHandling { stop, keep, count };

BodyHandling bodyHandling(const HTTPRequest& request, std::int64_t statusCode,
                          const std::optional<std::string>& mediaType,
                          const std::optional<std::string>& contentEncoding);

} // namespace vantorel
