#pragma once

// Base64 (RFC 4648, section 4, standard alphabet, padded) and its
// URL-safe variant without padding (section 5). Written here: OpenSSL's
// encoder wraps lines and its decoder is lenient about white space.

#include <VantorelCore/Support/Bytes.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::Text {

// Standard alphabet, padded with "=" to a multiple of four characters.
std::string base64Encoded(std::string_view bytes);

// The strict reading: standard alphabet, length a multiple of four, "="
// only as the last one or two characters. Nothing for any other text,
// including one with white space or line breaks.
std::optional<Bytes> base64Decoded(std::string_view text);

// "-" and "_" in place of "+" and "/", without padding.
std::string base64URLEncoded(std::string_view bytes);

// The 64 characters of the URL-safe alphabet.
bool isBase64URLCharacter(char c);

} // namespace vantorel::Text
