#pragma once

// Text into URLComponents.
//
// The strict parser takes RFC 3986 URI references. It also accepts "[" and
// "]" in paths and queries and "#" inside a fragment, as browsers do; it
// refuses space, control characters, characters outside ASCII (except in a
// host name, which goes to A-labels), " < > \ ^ ` { | } and malformed
// escapes. Ports above 65535 are refused, and IPv6 literals must be valid
// addresses (no zone identifiers, no IPvFuture).
//
// The lenient form first repairs what a browser would: the host of a
// non-ASCII name goes to A-labels (never percent-encoded), and in the path,
// query and fragment every character outside printable ASCII and each of
// space " < > ` { } | ^ is percent-encoded, "%" and existing escapes kept.
// Hrefs, Location headers and sitemap locations are read with it.

#include <VantorelCore/URL/URLComponents.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::URLParser {

// Nothing when the text is no URI reference.
std::optional<URLComponents> parse(std::string_view text);

std::optional<URLComponents> parseLenient(std::string_view text);

// The repaired text parseLenient hands to parse; nothing when a non-ASCII
// host name is refused by IDNA.
std::optional<std::string> lenientText(std::string_view text);

// A reference as a browser's URL parser takes it before anything else:
// every tab, line feed and carriage return is dropped, and when the URL is
// an http or https one (by its own scheme, or by the base's when it has
// none) each "\" before the query or fragment reads as "/".
std::string browserReference(std::string_view text, bool baseIsHTTP);

} // namespace vantorel::URLParser
