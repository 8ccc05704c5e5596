#pragma once

// Percent-encoding of URL texts (RFC 3986 section 2.1).

#include <string>
#include <string_view>

namespace vantorel {

// Replaces every well-formed escape ("%" and two hexadecimal digits) with its
// byte. A "%" that does not start one stays as it is. The result is bytes,
// not necessarily UTF-8.
std::string percentDecodedBytes(std::string_view text);

// percentDecodedBytes as text: invalid UTF-8 in the decoded bytes becomes U+FFFD.
std::string percentDecoded(std::string_view text);

// True when every "%" in the text starts a well-formed escape.
bool hasWellFormedEscapes(std::string_view text);

// Appends "%" and two upper-case hexadecimal digits for the byte.
void appendPercentEscape(std::string& out, unsigned char byte);

// Appends the text with every byte outside printable ASCII (33 to 126) and
// each of  " < > ` { } | ^  written as "%XX"; "%" and escapes are kept.
void appendEncodingUnsafeBytes(std::string& out, std::string_view text);

// Trims white space and line breaks, then encodes as appendEncodingUnsafeBytes
// does. The empty text when nothing is left after the trim. Callers use it as a second attempt at a
// URL text that did not parse.
std::string percentEncodeUnsafeCharacters(std::string_view text);

} // namespace vantorel
