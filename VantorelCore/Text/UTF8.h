#pragma once

// UTF-8 at the byte level. Every std::string the model holds is valid UTF-8;
// bytes from outside become text only through decodeUTF8Replacing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::Text {

inline constexpr char32_t replacementCharacter = U'\uFFFD';

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUTF8(std::string_view bytes);

// Replaces each maximal invalid subpart (Unicode's recommended practice,
// as WHATWG decoders do) with U+FFFD: "\xFF\xFE" gives two replacement
// characters, a truncated three-byte sequence gives one.
std::string decodeUTF8Replacing(std::string_view bytes);

void appendUTF8(std::string& out, char32_t codePoint);

// The length of the longest prefix of the bytes that is ASCII.
std::size_t asciiPrefixLength(std::string_view bytes);

// nextCodePoint for a lead byte that is not ASCII.
std::optional<char32_t> nextNonASCIICodePoint(std::string_view text, std::size_t& offset);

// Decodes the code point at `offset` of valid UTF-8 and advances `offset`
// past it; nullopt at the end of the text. Should the bytes be invalid after
// all, each maximal invalid subpart reads as one U+FFFD, as in
// decodeUTF8Replacing. Inline for ASCII, which most loops over text meet.
inline std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& offset) {
    if (offset >= text.size())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    return nextNonASCIICodePoint(text, offset);
}

std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view codePoints);
std::int64_t codePointCount(std::string_view text);

// For ICU. A lone surrogate becomes U+FFFD.
std::u16string toUTF16(std::string_view text);
std::string fromUTF16(std::u16string_view text);

} // namespace vantorel::Text
