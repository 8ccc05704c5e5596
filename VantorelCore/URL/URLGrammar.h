#pragma once

// The character rules of each URL component (RFC 3986 section 3, with the
// browser leniencies the parser allows). Shared by the parser and by the
// serialiser, so that what one writes the other reads back.

#include <string_view>

namespace vantorel::URLGrammar {

// An ASCII letter, then letters, digits, "+", "-" and ".".
bool isValidScheme(std::string_view scheme);

// Unreserved, sub-delims and escapes; ":" too when `allowColon`.
bool isValidUserInfoPart(std::string_view text, bool allowColon);

// A registered name or IPv4 address: unreserved, sub-delims and escapes.
bool isValidRegisteredName(std::string_view host);

// An IPv6 address as inet_pton reads it (no brackets, no zone).
bool isValidIPv6Address(std::string_view address);

// pchar and "/", plus "[" and "]".
bool isValidPath(std::string_view path);
// The path characters and "?".
bool isValidQuery(std::string_view query);
// The query characters and "#".
bool isValidFragment(std::string_view fragment);

} // namespace vantorel::URLGrammar
