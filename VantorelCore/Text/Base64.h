#pragma once

// Standard Base64 (RFC 4648 section 4: the alphabet with "+" and "/",
// padded with "=").

#include <VantorelCore/Support/Bytes.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::Text {

// Padded, without line breaks.
std::string encodeBase64(std::string_view bytes);

// Strict: the length a multiple of four, padding only at the end, and no
// character outside the alphabet (white space and line breaks included);
// anything else gives nullopt. Unused bits of the last group are ignored.
std::optional<Bytes> decodeBase64(std::string_view text);

} // namespace vantorel::Text
