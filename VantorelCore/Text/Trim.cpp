#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <unicode/uchar.h>

namespace vantorel::Text {

namespace {

bool isZs(char32_t c) {
    if (c < 0x80)
        return c == ' ';
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Offset of the first byte of the last code point of text[0, end).
std::size_t previousBoundary(std::string_view text, std::size_t end) {
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

template <typename Predicate>
std::string_view trimCodePoints(std::string_view text, Predicate shouldTrim) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        const auto c = nextCodePoint(text, next);
        if (!c || !shouldTrim(*c))
            break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previousBoundary(text, end);
        std::size_t cursor = start;
        const auto c = nextCodePoint(text, cursor);
        if (!c || !shouldTrim(*c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029 || isZs(c);
}

std::string_view trimWhitespaceAndNewlines(std::string_view text) {
    return trimCodePoints(text, isWhitespaceOrNewline);
}

bool isWhitespace(char32_t c) {
    return c == '\t' || isZs(c);
}

std::string_view trimWhitespace(std::string_view text) {
    return trimCodePoints(text, isWhitespace);
}

bool isASCIIWhitespace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

std::string_view trimASCIIWhitespace(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isASCIIWhitespace(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && isASCIIWhitespace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

std::string collapseWhitespace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    appendCollapsedWhitespace(result, text);
    return result;
}

void appendCollapsedWhitespace(std::string& out, std::string_view text) {
    // The runs of other characters, each copied whole, joined by one blank.
    // ASCII is judged from a table, without decoding.
    static constexpr auto asciiWhitespace = [] {
        std::array<bool, 128> table{};
        for (char32_t c = 0; c < 128; ++c)
            table[c] = c == ' ' || (c >= '\t' && c <= '\r');
        return table;
    }();
    const auto isWhitespaceAt = [&](std::size_t offset, std::size_t& next) {
        const auto b = static_cast<unsigned char>(text[offset]);
        next = offset + 1;
        if (b < 0x80)
            return asciiWhitespace[b];
        next = offset;
        return isWhitespaceOrNewline(*nextCodePoint(text, next));
    };
    // Eight bytes at a time while all are printable ASCII: no white space.
    const auto skipPrintableASCII = [&](std::size_t offset) {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highBits = 0x8080808080808080ull;
        while (offset + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + offset, 8);
            // A byte below 0x21 or from 0x80 up sets its high bit here.
            if (((word - 0x21 * ones) | word) & highBits)
                break;
            offset += 8;
        }
        return offset;
    };
    bool first = true;
    std::size_t offset = 0;
    std::size_t next = 0;
    while (offset < text.size()) {
        if (isWhitespaceAt(offset, next)) {
            offset = next;
            continue;
        }
        const std::size_t runStart = offset;
        do {
            offset = skipPrintableASCII(next);
        } while (offset < text.size() && !isWhitespaceAt(offset, next));
        if (!first)
            out += ' ';
        first = false;
        out.append(text.substr(runStart, offset - runStart));
    }
}

bool isBlank(std::string_view text) {
    return trimWhitespaceAndNewlines(text).empty();
}

bool isBlank(const std::optional<std::string>& text) {
    return !text || isBlank(std::string_view(*text));
}

} // namespace vantorel::Text
