#include <VantorelCore/Text/Numbers.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vantorel::Text {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int digitValue(char c) {
    if (isDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

struct Signed {
    bool negative = false;
    std::string_view body;
};

// Splits off one leading sign; the body must not start with another.
std::optional<Signed> splitSign(std::string_view text) {
    Signed result{false, text};
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        result.negative = text[0] == '-';
        result.body = text.substr(1);
    }
    if (result.body.empty() || result.body[0] == '+' || result.body[0] == '-')
        return std::nullopt;
    return result;
}

// from_chars says "out of range" both for values too large and for values
// too small for a double, without the value. The position of the first
// non-zero digit and the exponent tell which: a value out of range with a
// magnitude of at least 1 is too large. `base` is 10 (exponent of ten after
// "e") or 16 (exponent of two after "p").
bool isTooLarge(std::string_view body, int base) {
    const char exponentMark = base == 10 ? 'e' : 'p';
    std::int64_t digitsBeforePoint = 0;
    std::int64_t digitIndex = 0;
    std::optional<std::int64_t> firstNonZeroIndex;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < body.size() && (body[i] | 0x20) != exponentMark; ++i) {
        if (body[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (!firstNonZeroIndex && digitValue(body[i]) != 0)
            firstNonZeroIndex = digitIndex;
        ++digitIndex;
        if (!afterPoint)
            ++digitsBeforePoint;
    }
    if (!firstNonZeroIndex)
        return false;
    // The power of the base that the first non-zero digit stands for.
    const std::int64_t position = digitsBeforePoint - 1 - *firstNonZeroIndex;

    std::int64_t exponent = 0;
    if (i < body.size()) {
        ++i;
        bool negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            negative = body[i] == '-';
            ++i;
        }
        constexpr std::int64_t cap = 1'000'000'000'000; // far beyond any double's range
        for (; i < body.size() && exponent < cap; ++i)
            exponent = exponent * 10 + (body[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    // One digit place is one power of ten, or four powers of two.
    const std::int64_t exponentPerDigit = base == 10 ? 1 : 4;
    return position * exponentPerDigit + exponent >= 0;
}

// Reads `body` whole with from_chars; out-of-range values become an infinity
// or zero.
std::optional<double> readWhole(std::string_view body, std::chars_format format, int base) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), value, format);
    if (end != body.data() + body.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return isTooLarge(body, base) ? HUGE_VAL : 0.0;
    if (error != std::errc())
        return std::nullopt;
    return value;
}

std::string withTwoDigitsAtLeast(int value) {
    std::string text = integerText(value);
    return text.size() < 2 ? "0" + text : text;
}

} // namespace

std::optional<std::int64_t> parseInteger(std::string_view text) {
    const auto split = splitSign(text);
    if (!split || !isDigit(split->body[0]))
        return std::nullopt;
    // A minus sign stays with the digits so that the smallest value fits.
    const std::string_view digits = split->negative ? text : split->body;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text) {
    const auto split = splitSign(text);
    if (!split || !(isDigit(split->body[0]) || split->body[0] == '.'))
        return std::nullopt;
    const auto magnitude = readWhole(split->body, std::chars_format::general, 10);
    if (!magnitude || std::isinf(*magnitude))
        return std::nullopt;
    return split->negative ? -*magnitude : *magnitude;
}

std::optional<double> parseDoubleAnyForm(std::string_view text) {
    const auto split = splitSign(text);
    if (!split)
        return std::nullopt;
    const std::string_view body = split->body;
    std::optional<double> magnitude;
    if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        const std::string_view hex = body.substr(2);
        if (hex.empty() || !(isHexDigit(hex[0]) || hex[0] == '.'))
            return std::nullopt;
        magnitude = readWhole(hex, std::chars_format::hex, 16);
    } else {
        magnitude = readWhole(body, std::chars_format::general, 10);
    }
    if (!magnitude)
        return std::nullopt;
    return split->negative ? -*magnitude : *magnitude;
}

std::int64_t roundedPercentage(std::int64_t part, std::int64_t whole) {
    // 128 bits hold 200 × any 64-bit part, so nothing overflows on the way.
    __extension__ typedef __int128 Wide;
    if (whole == 0)
        return 0;
    const bool negative = (part < 0) != (whole < 0);
    const Wide a = part < 0 ? -static_cast<Wide>(part) : static_cast<Wide>(part);
    const Wide b = whole < 0 ? -static_cast<Wide>(whole) : static_cast<Wide>(whole);
    const Wide rounded = (200 * a + b) / (2 * b);
    const Wide result = negative ? -rounded : rounded;
    if (result > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (result < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(result);
}

std::string integerText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string doubleText(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return sign + "0.0";

    // Shortest round-trip digits, in scientific form "d.ddde±xx".
    const double magnitude = std::fabs(value);
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t mark = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, mark)) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(mark + 1);
    std::from_chars(exponentText.data() + (exponentText[0] == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    constexpr double largestExactWhole = 9007199254740992.0; // 2^53
    if (exponent < -4 || magnitude > largestExactWhole) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        text += exponent < 0 ? "e-" : "e+";
        return text + withTwoDigitsAtLeast(std::abs(exponent));
    }
    if (exponent < 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (wholeDigits < digits.size())
        return sign + digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
    return sign + digits + std::string(wholeDigits - digits.size(), '0') + ".0";
}

} // namespace vantorel::Text
