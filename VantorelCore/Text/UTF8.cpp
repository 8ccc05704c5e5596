#include <VantorelCore/Text/UTF8.h>

#include <cstring>

namespace vantorel::Text {

namespace {

// Length of a well-formed sequence starting at `i`, or 0 when the bytes at
// `i` are not one; `maximalSubpart` then gets the length of the longest
// prefix that could have begun a well-formed sequence (at least 1).
std::size_t sequenceLength(std::string_view s, std::size_t i, std::size_t& maximalSubpart,
                           char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    maximalSubpart = 1;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size())
            return 0;
        const unsigned char next = byte(i + k);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (next < min || next > max)
            return 0;
        value = (value << 6) | (next & 0x3F);
        maximalSubpart = k + 1;
    }
    codePoint = value;
    return length;
}

} // namespace

std::size_t asciiPrefixLength(std::string_view bytes) {
    // Eight bytes at a time: a word without a high bit is ASCII throughout.
    // Long ASCII stretches (whole documents) go four words at a time.
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes.data() + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & highBits)
            break;
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & highBits)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            i += asciiPrefixLength(bytes.substr(i));
            continue;
        }
        std::size_t subpart = 0;
        char32_t ignored = 0;
        const std::size_t length = sequenceLength(bytes, i, subpart, ignored);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string decodeUTF8Replacing(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t start = i;
        i += asciiPrefixLength(bytes.substr(i));
        out.append(bytes.substr(start, i - start));
        if (i >= bytes.size())
            break;
        std::size_t subpart = 0;
        char32_t ignored = 0;
        const std::size_t length = sequenceLength(bytes, i, subpart, ignored);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            i += subpart;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

void appendUTF8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = replacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char32_t> nextNonASCIICodePoint(std::string_view text, std::size_t& offset) {
    if (offset >= text.size())
        return std::nullopt;
    std::size_t subpart = 0;
    char32_t codePoint = 0;
    const std::size_t length = sequenceLength(text, offset, subpart, codePoint);
    if (length == 0) {
        offset += subpart; // as decodeUTF8Replacing does, so both agree on bad bytes
        return replacementCharacter;
    }
    offset += length;
    return codePoint;
}

std::u32string toCodePoints(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (auto c = nextCodePoint(text, offset))
        result += *c;
    return result;
}

std::string fromCodePoints(std::u32string_view codePoints) {
    std::string result;
    result.reserve(codePoints.size());
    for (char32_t c : codePoints)
        appendUTF8(result, c);
    return result;
}

std::int64_t codePointCount(std::string_view text) {
    std::int64_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::u16string toUTF16(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (auto c = nextCodePoint(text, offset)) {
        if (*c >= 0x10000) {
            const char32_t v = *c - 0x10000;
            result += static_cast<char16_t>(0xD800 + (v >> 10));
            result += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            result += static_cast<char16_t>(*c);
        }
    }
    return result;
}

std::string fromUTF16(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUTF8(result,
                       0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUTF8(result, replacementCharacter);
        } else {
            appendUTF8(result, unit);
        }
    }
    return result;
}

} // namespace vantorel::Text
