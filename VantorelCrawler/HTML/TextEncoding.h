#pragma once

// Turning a served HTML body into text: the charset comes from the
// Content-Type header, else from a declaration near the top of the
// document; an unknown name or a body that is invalid in its encoding falls
// back to UTF-8 and then to ISO 8859-1, so decoding always gives text.

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

enum class TextEncoding {
    utf8,              // strict: no overlong forms, surrogates or values above U+10FFFF
    isoLatin1,         // every byte is the code point of its value
    windows1252,       // the five undefined bytes map to the C1 controls of their value
    utf16,             // a byte-order mark decides the order; little-endian without one
    utf16LittleEndian, // a lone surrogate or an odd byte count fails
    utf16BigEndian,
    shiftJIS, // the Windows-31J (CP932) mapping that real pages use
    eucJP,
};

// The character of a byte in windows-1252 (the WHATWG index: the five bytes
// the code page leaves undefined stand for the C1 controls of their value).
char32_t windows1252Character(unsigned char byte);

// The body decoded as `encoding`, without a leading byte-order mark of that
// encoding; nothing when the bytes are invalid in it.
std::optional<std::string> decodeBytes(std::string_view bytes, TextEncoding encoding);

namespace HTMLExtractor {

// The document text of a served body and its Content-Type header. Never
// fails; the result is always valid UTF-8.
std::string decodeText(std::string_view body, const std::optional<std::string>& contentType);

// The charset parameter of a Content-Type value, lower-cased.
std::optional<std::string> charset(const std::optional<std::string>& contentType);

// The charset named by the first "charset=" in the first 2048 bytes,
// lower-cased: a meta element, an http-equiv content value, or the same
// words anywhere else there.
std::optional<std::string> sniffCharset(std::string_view body);

// The encoding of a (lower-case) charset name; nothing for a name not in the
// table. Names are compared exactly: no trimming, no aliases beyond the table.
std::optional<TextEncoding> encoding(std::string_view charset);

} // namespace HTMLExtractor

} // namespace vantorel
