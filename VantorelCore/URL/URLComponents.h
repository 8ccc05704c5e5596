#pragma once

// The parts of a URI reference (RFC 3986), kept as written: user, password,
// path, query and fragment stay percent-encoded exactly as they came.

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct URLComponents {
    std::optional<std::string> scheme;
    // Present, even when empty, whenever the authority has user information
    // ("https://@h/" has the empty user; "https://u:@h/" the empty password).
    std::optional<std::string> user;
    std::optional<std::string> password;
    // As written, except that a name with characters outside ASCII is held in
    // its A-label form. An IPv6 literal is held without its brackets and
    // flagged; the serialiser adds them back. Present exactly when the
    // reference has an authority ("//"), and then possibly empty.
    std::optional<std::string> host;
    bool hostIsIPv6Literal = false;
    std::optional<std::uint16_t> port;
    std::string percentEncodedPath;
    // An empty query ("?" at the end) is present and empty.
    std::optional<std::string> percentEncodedQuery;
    std::optional<std::string> fragment;

    bool operator==(const URLComponents&) const = default;

    // The reference text (RFC 3986 section 5.3); nothing when the components
    // cannot form one: characters a URL cannot hold, malformed escapes, a
    // path that does not start with "/" after a host, user information or a
    // port without a host, a first path segment with ":" in a relative
    // reference, and the like.
    std::optional<std::string> string() const;
    bool isValid() const;

    // The host percent-decoded, as text (invalid UTF-8 becomes U+FFFD).
    std::optional<std::string> decodedHost() const;
    // The path percent-decoded, as text.
    std::string decodedPath() const;
};

} // namespace vantorel
