#include <VantorelCore/StructuredData/Decimal38.h>
#include <VantorelCore/Support/HashCombine.h>

#include <algorithm>
#include <functional>

namespace vantorel {

namespace {

constexpr int maxDigits = 38;
constexpr int minExponent = -128;
constexpr int maxExponent = 127;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename Coefficient>
int digitCount(Coefficient value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

} // namespace

std::optional<Decimal38> Decimal38::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Coefficient coefficient = 0;
    int kept = 0;
    long long exponent = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (sawPoint)
                return std::nullopt;
            sawPoint = true;
            continue;
        }
        if (!isDigit(c))
            break;
        sawDigit = true;
        if (kept == 0 && c == '0') {
            if (sawPoint)
                --exponent; // a leading zero of the fraction
            continue;
        }
        if (kept < maxDigits) {
            coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
            ++kept;
            if (sawPoint)
                --exponent;
        } else if (!sawPoint) {
            ++exponent; // a dropped digit of the integer part
        }
    }
    if (!sawDigit)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E')
            return std::nullopt;
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == text.size())
            return std::nullopt;
        long long written = 0;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i]))
                return std::nullopt;
            // Far beyond any exponent that can be held; stop growing.
            written = std::min(written * 10 + (text[i] - '0'), 1'000'000LL);
        }
        exponent += negativeExponent ? -written : written;
    }

    Decimal38 value;
    if (coefficient == 0)
        return value;
    while (coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    while (exponent > maxExponent && digitCount(coefficient) < maxDigits) {
        coefficient *= 10;
        --exponent;
    }
    if (exponent > maxExponent || exponent < minExponent)
        return std::nullopt;
    value.m_negative = negative;
    value.m_coefficient = coefficient;
    value.m_exponent = static_cast<int>(exponent);
    return value;
}

std::string Decimal38::text() const {
    std::string digits;
    Coefficient rest = m_coefficient;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
        rest /= 10;
    } while (rest != 0);
    std::reverse(digits.begin(), digits.end());

    std::string result = m_negative ? "-" : "";
    if (m_exponent >= 0) {
        result += digits;
        result.append(static_cast<std::size_t>(m_exponent), '0');
        return result;
    }
    const std::size_t fraction = static_cast<std::size_t>(-m_exponent);
    if (digits.size() > fraction) {
        result += digits.substr(0, digits.size() - fraction);
        result += '.';
        result += digits.substr(digits.size() - fraction);
    } else {
        result += "0.";
        result.append(fraction - digits.size(), '0');
        result += digits;
    }
    return result;
}

std::size_t Decimal38::hash() const {
    const auto low = static_cast<unsigned long long>(m_coefficient);
    const auto high = static_cast<unsigned long long>(m_coefficient >> 64);
    std::size_t seed = std::hash<unsigned long long>{}(low);
    hashCombineValue(seed, high);
    hashCombineValue(seed, m_exponent * 2 + (m_negative ? 1 : 0));
    return seed;
}

std::strong_ordering Decimal38::operator<=>(const Decimal38& other) const {
    const bool zero = m_coefficient == 0;
    const bool otherZero = other.m_coefficient == 0;
    if (zero && otherZero)
        return std::strong_ordering::equal;
    const int sign = zero ? 0 : (m_negative ? -1 : 1);
    const int otherSign = otherZero ? 0 : (other.m_negative ? -1 : 1);
    if (sign != otherSign)
        return sign <=> otherSign;

    // Both have the same sign: compare magnitudes, then flip for negatives.
    auto magnitude = [&]() -> std::strong_ordering {
        const int adjusted = m_exponent + digitCount(m_coefficient);
        const int otherAdjusted = other.m_exponent + digitCount(other.m_coefficient);
        if (adjusted != otherAdjusted)
            return adjusted <=> otherAdjusted;
        // Same leading position: align the coefficients (the wider one has at
        // most 38 digits, so the scaled one fits as well).
        Coefficient left = m_coefficient;
        Coefficient right = other.m_coefficient;
        for (int shift = m_exponent; shift > other.m_exponent; --shift)
            left *= 10;
        for (int shift = other.m_exponent; shift > m_exponent; --shift)
            right *= 10;
        return left <=> right;
    }();
    if (sign < 0)
        return 0 <=> magnitude;
    return magnitude;
}

} // namespace vantorel
