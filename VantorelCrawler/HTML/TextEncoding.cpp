#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <algorithm>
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

struct EncodingLabel {
    std::string_view label;
    TextEncoding encoding;
};

constexpr EncodingLabel encodingLabels[] = {
#include <VantorelCrawler/HTML/EncodingLabels.inc>
};

// Bytes 0x80 to 0x9F of Windows-1252 (the WHATWG index: the five bytes the
// code page leaves undefined keep their own value).
constexpr std::array<char16_t, 32> windows1252HighBytes{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0xA0 to 0xFF of ISO-8859-16, which ICU does not carry; below them
// the code page is ISO 8859-1.
constexpr std::array<char16_t, 96> iso8859_16HighBytes{
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A single-byte code page that keeps ASCII, by the character of each byte
// from 0x80 on.
template <typename HighByte>
std::string decodeSingleBytes(std::string_view bytes, HighByte highByte) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            Text::appendUTF8(out, highByte(b));
    }
    return out;
}

std::string decodeLatin1(std::string_view bytes) {
    return decodeSingleBytes(bytes, [](unsigned char b) { return char32_t(b); });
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
        if (!name)
            return; // ucnv_open would give the default converter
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

struct ICUConverterName {
    TextEncoding encoding;
    const char* name;
};

// The ICU converter of each encoding that ICU decodes; the others are
// decoded by our own code.
constexpr ICUConverterName icuConverterNames[] = {
    {TextEncoding::ibm866, "ibm-866_P100-1995"},
    {TextEncoding::iso8859_2, "ISO-8859-2"},
    {TextEncoding::iso8859_3, "ISO-8859-3"},
    {TextEncoding::iso8859_4, "ISO-8859-4"},
    {TextEncoding::iso8859_5, "ISO-8859-5"},
    {TextEncoding::iso8859_6, "ISO-8859-6"},
    {TextEncoding::iso8859_7, "ISO-8859-7"},
    {TextEncoding::iso8859_8, "ISO-8859-8"},
    {TextEncoding::iso8859_8I, "ISO-8859-8"},
    {TextEncoding::iso8859_10, "ISO-8859-10"},
    {TextEncoding::iso8859_13, "ISO-8859-13"},
    {TextEncoding::iso8859_14, "ISO-8859-14"},
    {TextEncoding::iso8859_15, "ISO-8859-15"},
    {TextEncoding::koi8R, "KOI8-R"},
    {TextEncoding::koi8U, "KOI8-U"},
    {TextEncoding::macintosh, "macintosh"},
    {TextEncoding::windows874, "windows-874"},
    {TextEncoding::windows1250, "windows-1250"},
    {TextEncoding::windows1251, "windows-1251"},
    {TextEncoding::windows1253, "windows-1253"},
    {TextEncoding::windows1254, "windows-1254"},
    {TextEncoding::windows1255, "windows-1255"},
    {TextEncoding::windows1256, "windows-1256"},
    {TextEncoding::windows1257, "windows-1257"},
    {TextEncoding::windows1258, "windows-1258"},
    {TextEncoding::xMacCyrillic, "x-mac-cyrillic"},
    {TextEncoding::gbk, "gb18030"},
    {TextEncoding::gb18030, "gb18030"},
    {TextEncoding::big5, "Big5-HKSCS"},
    {TextEncoding::eucJP, "EUC-JP"},
    {TextEncoding::iso2022JP, "ISO_2022,locale=ja,version=0"},
    {TextEncoding::shiftJIS, "windows-31j"},
    {TextEncoding::eucKR, "windows-949"},
};

const char* icuConverterName(TextEncoding encoding) {
    for (const auto& row : icuConverterNames) {
        if (row.encoding == encoding)
            return row.name;
    }
    return nullptr;
}

std::optional<std::string> decodeWithICU(std::string_view bytes, TextEncoding encoding) {
    constexpr std::size_t count = caseCount<TextEncoding>();
    thread_local std::array<std::unique_ptr<ICUConverter>, count> converters;
    auto& converter = converters[static_cast<std::size_t>(encoding)];
    if (!converter)
        converter = std::make_unique<ICUConverter>(icuConverterName(encoding));
    return converter->decode(bytes);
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
        return decodeLatin1(bytes);
    case TextEncoding::windows1252:
        return decodeSingleBytes(bytes, windows1252Character);
    case TextEncoding::iso8859_16:
        return decodeSingleBytes(bytes, [](unsigned char b) -> char32_t {
            return b < 0xA0 ? b : iso8859_16HighBytes[b - 0xA0];
        });
    case TextEncoding::xUserDefined:
        return decodeSingleBytes(bytes,
                                 [](unsigned char b) { return char32_t(0xF780 + b - 0x80); });
    case TextEncoding::replacement:
        // Browsers refuse these encodings (ISO-2022-KR, HZ …): the whole body
        // is one error.
        if (bytes.empty())
            return std::string();
        return std::string("\uFFFD");
    case TextEncoding::utf16LittleEndian:
        if (startsWith(bytes, littleEndianMark))
            bytes.remove_prefix(2);
        return decodeUTF16(bytes, false);
    case TextEncoding::utf16BigEndian:
        if (startsWith(bytes, bigEndianMark))
            bytes.remove_prefix(2);
        return decodeUTF16(bytes, true);
    default:
        return decodeWithICU(bytes, encoding);
    }
}

namespace HTMLExtractor {

std::string decodeText(std::string_view body, const std::optional<std::string>& contentType) {
    // A byte-order mark wins over every declaration.
    if (startsWith(body, utf8ByteOrderMark))
        return Text::decodeUTF8Replacing(body.substr(utf8ByteOrderMark.size()));
    std::optional<TextEncoding> named;
    if (startsWith(body, bigEndianMark))
        named = TextEncoding::utf16BigEndian;
    else if (startsWith(body, littleEndianMark))
        named = TextEncoding::utf16LittleEndian;

    if (!named) {
        if (const auto name = charset(contentType)) {
            named = encoding(*name);
        } else if (const auto declared = sniffCharset(body)) {
            // A document that can declare its charset in ASCII is not
            // UTF-16, whatever it says; x-user-defined reads as windows-1252.
            named = encoding(*declared);
            if (named == TextEncoding::utf16BigEndian || named == TextEncoding::utf16LittleEndian)
                named = TextEncoding::utf8;
            else if (named == TextEncoding::xUserDefined)
                named = TextEncoding::windows1252;
        }
    }
    if (named == TextEncoding::utf8)
        return Text::decodeUTF8Replacing(body);
    if (named) {
        if (auto text = decodeBytes(body, *named))
            return std::move(*text);
    }
    if (auto text = decodeBytes(body, TextEncoding::utf8))
        return std::move(*text);
    return decodeLatin1(body);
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
    const auto found = std::lower_bound(
        std::begin(encodingLabels), std::end(encodingLabels), charset,
        [](const EncodingLabel& row, std::string_view label) { return row.label < label; });
    if (found != std::end(encodingLabels) && found->label == charset)
        return found->encoding;
    // Not a label of the standard, but a common spelling of its "latin1".
    if (charset == "latin-1")
        return TextEncoding::windows1252;
    return std::nullopt;
}

} // namespace HTMLExtractor

} // namespace vantorel
