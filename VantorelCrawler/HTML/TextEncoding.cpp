#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unicode/ucnv.h>
#include <utility>
#include <vector>

namespace vantorel {

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view littleEndianMark = "\xFF\xFE";
constexpr std::string_view bigEndianMark = "\xFE\xFF";

// How many bytes of the body the charset sniffer reads.
constexpr std::size_t sniffedBytes = 2048;

struct CharsetName {
    std::string_view name;
    TextEncoding encoding;
};

constexpr std::array<CharsetName, 16> charsetTable{{
    {"utf-8", TextEncoding::utf8},
    {"utf8", TextEncoding::utf8},
    {"iso-8859-1", TextEncoding::isoLatin1},
    {"latin1", TextEncoding::isoLatin1},
    {"latin-1", TextEncoding::isoLatin1},
    {"windows-1252", TextEncoding::windows1252},
    {"cp1252", TextEncoding::windows1252},
    {"us-ascii", TextEncoding::windows1252},
    {"ascii", TextEncoding::windows1252},
    {"utf-16", TextEncoding::utf16},
    {"utf-16le", TextEncoding::utf16LittleEndian},
    {"utf-16be", TextEncoding::utf16BigEndian},
    {"shift_jis", TextEncoding::shiftJIS},
    {"shift-jis", TextEncoding::shiftJIS},
    {"sjis", TextEncoding::shiftJIS},
    {"euc-jp", TextEncoding::eucJP},
}};

// Bytes 0x80 to 0x9F of Windows-1252 (the WHATWG index: the five bytes the
// code page leaves undefined keep their own value).
constexpr std::array<char16_t, 32> windows1252HighBytes{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string decodeSingleBytes(std::string_view bytes, bool windows1252) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (windows1252) {
            Text::appendUTF8(out, windows1252Character(b));
        } else {
            Text::appendUTF8(out, b);
        }
    }
    return out;
}

std::optional<std::string> decodeUTF16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return std::nullopt; // a trail surrogate without its lead
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 2 >= bytes.size())
                return std::nullopt;
            const char32_t trail = unitAt(i + 2);
            if (trail < 0xDC00 || trail > 0xDFFF)
                return std::nullopt;
            Text::appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00));
            i += 2;
            continue;
        }
        Text::appendUTF8(out, unit);
    }
    return out;
}

// ICU converters are not thread-safe; each thread keeps one per encoding.
// Should ICU lack one, every body counts as invalid in that encoding, so the
// fallbacks still give text.
class ICUConverter {
public:
    explicit ICUConverter(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        m_converter.reset(ucnv_open(name, &status));
        if (U_FAILURE(status)) {
            m_converter.reset();
            return;
        }
        // An invalid or unmapped sequence stops the conversion, so the
        // fallbacks run instead of replacement characters creeping in.
        ucnv_setToUCallBack(m_converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &status);
        if (U_FAILURE(status))
            m_converter.reset();
    }

    std::optional<std::string> decode(std::string_view bytes) {
        if (!m_converter || bytes.size() > static_cast<std::size_t>(INT32_MAX / 2 - 1))
            return std::nullopt;
        ucnv_resetToUnicode(m_converter.get());
        // No multi-byte sequence of these encodings yields more than two units.
        std::u16string units(bytes.size() * 2 + 2, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(m_converter.get(), units.data(), static_cast<int32_t>(units.size()),
                          bytes.data(), static_cast<int32_t>(bytes.size()), &status);
        if (U_FAILURE(status))
            return std::nullopt;
        units.resize(static_cast<std::size_t>(length));
        return Text::fromUTF16(units);
    }

private:
    struct Closer {
        void operator()(UConverter* converter) const { ucnv_close(converter); }
    };
    std::unique_ptr<UConverter, Closer> m_converter;
};

std::optional<std::string> decodeWithICU(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::shiftJIS) {
        thread_local ICUConverter windows31J("windows-31j");
        return windows31J.decode(bytes);
    }
    thread_local ICUConverter eucJP("EUC-JP");
    return eucJP.decode(bytes);
}

bool isCharsetNameCharacter(char32_t c) {
    return c == '-' || c == '_' || Text::isLetter(c) || Text::isNumberCharacter(c);
}

} // namespace

char32_t windows1252Character(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return windows1252HighBytes[byte - 0x80];
    return byte;
}

std::optional<std::string> decodeBytes(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::utf8:
        if (!Text::isValidUTF8(bytes))
            return std::nullopt;
        if (startsWith(bytes, utf8ByteOrderMark))
            bytes.remove_prefix(utf8ByteOrderMark.size());
        return std::string(bytes);
    case TextEncoding::isoLatin1:
        return decodeSingleBytes(bytes, false);
    case TextEncoding::windows1252:
        return decodeSingleBytes(bytes, true);
    case TextEncoding::utf16:
        if (startsWith(bytes, bigEndianMark))
            return decodeUTF16(bytes.substr(2), true);
        if (startsWith(bytes, littleEndianMark))
            return decodeUTF16(bytes.substr(2), false);
        return decodeUTF16(bytes, false);
    case TextEncoding::utf16LittleEndian:
        if (startsWith(bytes, littleEndianMark))
            bytes.remove_prefix(2);
        return decodeUTF16(bytes, false);
    case TextEncoding::utf16BigEndian:
        if (startsWith(bytes, bigEndianMark))
            bytes.remove_prefix(2);
        return decodeUTF16(bytes, true);
    case TextEncoding::shiftJIS:
    case TextEncoding::eucJP:
        return decodeWithICU(bytes, encoding);
    }
    return std::nullopt;
}

namespace HTMLExtractor {

std::string decodeText(std::string_view body, const std::optional<std::string>& contentType) {
    std::optional<std::string> name = charset(contentType);
    if (!name)
        name = sniffCharset(body);
    if (name) {
        if (const auto named = encoding(*name)) {
            if (auto text = decodeBytes(body, *named))
                return std::move(*text);
        }
    }
    if (auto text = decodeBytes(body, TextEncoding::utf8))
        return std::move(*text);
    return decodeSingleBytes(body, false);
}

std::optional<std::string> charset(const std::optional<std::string>& contentType) {
    if (!contentType)
        return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = *contentType;
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view piece = rest.substr(0, semicolon);
        if (!piece.empty())
            pieces.push_back(piece);
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    // The first piece is the media type.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        // Split at the first "=", dropping empty pieces.
        while (!piece.empty() && piece.front() == '=')
            piece.remove_prefix(1);
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos || equals + 1 == piece.size())
            continue;
        const std::string name = Text::lowercased(Text::trimSpacesAndTabs(piece.substr(0, equals)));
        if (name != "charset")
            continue;
        std::string_view value = piece.substr(equals + 1);
        const auto isTrimmed = [](char c) { return c == ' ' || c == '"' || c == '\''; };
        while (!value.empty() && isTrimmed(value.front()))
            value.remove_prefix(1);
        while (!value.empty() && isTrimmed(value.back()))
            value.remove_suffix(1);
        return Text::lowercased(value);
    }
    return std::nullopt;
}

std::optional<std::string> sniffCharset(std::string_view body) {
    const std::string head =
        Text::lowercased(Text::decodeUTF8Replacing(body.substr(0, sniffedBytes)));
    const std::size_t found = head.find("charset=");
    if (found == std::string::npos)
        return std::nullopt;
    std::size_t offset = found + 8;
    while (offset < head.size() && (head[offset] == '"' || head[offset] == '\''))
        ++offset;
    const std::size_t start = offset;
    std::size_t end = offset;
    while (const auto c = Text::nextCodePoint(head, offset)) {
        // A mark belongs to the character before it.
        if (!isCharsetNameCharacter(*c) && !(end > start && Text::isMark(*c)))
            break;
        end = offset;
    }
    if (end == start)
        return std::nullopt;
    return head.substr(start, end - start);
}

std::optional<TextEncoding> encoding(std::string_view charset) {
    for (const auto& row : charsetTable) {
        if (row.name == charset)
            return row.encoding;
    }
    return std::nullopt;
}

} // namespace HTMLExtractor

} // namespace vantorel
