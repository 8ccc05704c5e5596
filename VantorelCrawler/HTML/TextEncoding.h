#pragma once

// Turning a served HTML body into text, as browsers read it: a byte-order
// mark decides first, then the charset of the Content-Type header, else a
// declaration near the top of the document. Every label of the WHATWG
// Encoding Standard names its encoding; a page declared UTF-8 reads as UTF-8
// with U+FFFD for its invalid bytes. An unknown name, no name, or a body that
// is invalid in the encoding it names falls back to UTF-8 and then to ISO
// 8859-1, so decoding always gives text.

#include <VantorelCore/Support/RawValueEnum.h>

#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// The encodings of the Encoding Standard, by their names there, and ISO
// 8859-1 for the last fallback (no label names it: "iso-8859-1" means
// windows-1252).
enum class TextEncoding {
    utf8, // strict: no overlong forms, surrogates or values above U+10FFFF
    ibm866,
    iso8859_2,
    iso8859_3,
    iso8859_4,
    iso8859_5,
    iso8859_6,
    iso8859_7,
    iso8859_8,
    iso8859_8I, // the same bytes as ISO-8859-8, in logical order
    iso8859_10,
    iso8859_13,
    iso8859_14,
    iso8859_15,
    iso8859_16,
    koi8R,
    koi8U,
    macintosh,
    windows874,
    windows1250,
    windows1251,
    windows1252, // the five undefined bytes map to the C1 controls of their value
    windows1253,
    windows1254,
    windows1255,
    windows1256,
    windows1257,
    windows1258,
    xMacCyrillic,
    gbk, // decoded as gb18030, of which it is a subset
    gb18030,
    big5, // with the Hong Kong extensions
    eucJP,
    iso2022JP,
    shiftJIS,       // the Windows-31J (CP932) mapping that real pages use
    eucKR,          // with the Unified Hangul Code extensions (windows-949)
    replacement,    // labels of encodings browsers refuse: a body reads as one U+FFFD
    utf16BigEndian, // a lone surrogate or an odd byte count fails
    utf16LittleEndian,
    xUserDefined, // bytes 0x80 to 0xFF map to U+F780 to U+F7FF
    isoLatin1,    // every byte is the code point of its value
};

template <>
struct EnumTable<TextEncoding> {
    using E = TextEncoding;
    static constexpr std::array entries{
        EnumEntry{E::utf8, "UTF-8"},
        EnumEntry{E::ibm866, "IBM866"},
        EnumEntry{E::iso8859_2, "ISO-8859-2"},
        EnumEntry{E::iso8859_3, "ISO-8859-3"},
        EnumEntry{E::iso8859_4, "ISO-8859-4"},
        EnumEntry{E::iso8859_5, "ISO-8859-5"},
        EnumEntry{E::iso8859_6, "ISO-8859-6"},
        EnumEntry{E::iso8859_7, "ISO-8859-7"},
        EnumEntry{E::iso8859_8, "ISO-8859-8"},
        EnumEntry{E::iso8859_8I, "ISO-8859-8-I"},
        EnumEntry{E::iso8859_10, "ISO-8859-10"},
        EnumEntry{E::iso8859_13, "ISO-8859-13"},
        EnumEntry{E::iso8859_14, "ISO-8859-14"},
        EnumEntry{E::iso8859_15, "ISO-8859-15"},
        EnumEntry{E::iso8859_16, "ISO-8859-16"},
        EnumEntry{E::koi8R, "KOI8-R"},
        EnumEntry{E::koi8U, "KOI8-U"},
        EnumEntry{E::macintosh, "macintosh"},
        EnumEntry{E::windows874, "windows-874"},
        EnumEntry{E::windows1250, "windows-1250"},
        EnumEntry{E::windows1251, "windows-1251"},
        EnumEntry{E::windows1252, "windows-1252"},
        EnumEntry{E::windows1253, "windows-1253"},
        EnumEntry{E::windows1254, "windows-1254"},
        EnumEntry{E::windows1255, "windows-1255"},
        EnumEntry{E::windows1256, "windows-1256"},
        EnumEntry{E::windows1257, "windows-1257"},
        EnumEntry{E::windows1258, "windows-1258"},
        EnumEntry{E::xMacCyrillic, "x-mac-cyrillic"},
        EnumEntry{E::gbk, "GBK"},
        EnumEntry{E::gb18030, "gb18030"},
        EnumEntry{E::big5, "Big5"},
        EnumEntry{E::eucJP, "EUC-JP"},
        EnumEntry{E::iso2022JP, "ISO-2022-JP"},
        EnumEntry{E::shiftJIS, "Shift_JIS"},
        EnumEntry{E::eucKR, "EUC-KR"},
        EnumEntry{E::replacement, "replacement"},
        EnumEntry{E::utf16BigEndian, "UTF-16BE"},
        EnumEntry{E::utf16LittleEndian, "UTF-16LE"},
        EnumEntry{E::xUserDefined, "x-user-defined"},
        EnumEntry{E::isoLatin1, "ISO-8859-1"},
    };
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

// The encoding a (lower-case) label names; nothing for a label the Encoding
// Standard does not know. Labels are compared exactly: no trimming.
std::optional<TextEncoding> encoding(std::string_view charset);

} // namespace HTMLExtractor

} // namespace vantorel
