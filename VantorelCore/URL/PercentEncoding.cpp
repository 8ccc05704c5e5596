#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/URL/PercentEncoding.h>

namespace vantorel {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isEscapeAt(std::string_view text, std::size_t index) {
    return index + 2 < text.size() && text[index] == '%' && hexDigitValue(text[index + 1]) >= 0 &&
           hexDigitValue(text[index + 2]) >= 0;
}

bool isUnsafeByte(unsigned char byte) {
    if (byte < 33 || byte > 126)
        return true;
    switch (byte) {
    case '"':
    case '<':
    case '>':
    case '`':
    case '{':
    case '}':
    case '|':
    case '^':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string percentDecodedBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i)) {
            out.push_back(
                static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string percentDecoded(std::string_view text) {
    if (text.find('%') == std::string_view::npos)
        return std::string(text);
    return Text::decodeUTF8Replacing(percentDecodedBytes(text));
}

bool hasWellFormedEscapes(std::string_view text) {
    for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1)) {
        if (!isEscapeAt(text, i))
            return false;
    }
    return true;
}

void appendPercentEscape(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

void appendEncodingUnsafeBytes(std::string& out, std::string_view text) {
    // Encoding byte by byte writes the UTF-8 bytes of each scalar in order,
    // exactly as encoding scalar by scalar would. Safe runs go in whole.
    std::size_t safeFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isUnsafeByte(byte))
            continue;
        out.append(text.substr(safeFrom, i - safeFrom));
        appendPercentEscape(out, byte);
        safeFrom = i + 1;
    }
    out.append(text.substr(safeFrom));
}

std::string percentEncodeUnsafeCharacters(std::string_view text) {
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(text);
    std::string out;
    out.reserve(trimmed.size());
    appendEncodingUnsafeBytes(out, trimmed);
    return out;
}

} // namespace vantorel
