#pragma once

// A base-10 decimal number of up to 38 significant digits, for reading and
// comparing numbers written in structured data and page text by value
// ("12.50" equals "12.5"). Digits past the 38th significant one are dropped;
// a number whose exponent, once its trailing zeros are taken into it, falls
// outside -128...127 cannot be held, and reads as no number.

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class Decimal38 {
public:
    // Reads an optional sign, decimal digits with at most one ".", and an
    // optional exponent ("e" or "E", optional sign, digits), as the POSIX
    // locale writes numbers. nullopt for anything else.
    static std::optional<Decimal38> parse(std::string_view text);

    // The shortest plain decimal text: "5", "4.5", "-0.25", "1000".
    std::string text() const;

    std::size_t hash() const;

    bool operator==(const Decimal38&) const = default;
    std::strong_ordering operator<=>(const Decimal38& other) const;

private:
    __extension__ using Coefficient = unsigned __int128;

    // Normalised: no trailing zeros in the coefficient, and zero is positive
    // with exponent 0, so equal values have equal fields.
    bool m_negative = false;
    Coefficient m_coefficient = 0;
    int m_exponent = 0;
};

struct Decimal38Hash {
    std::size_t operator()(const Decimal38& value) const { return value.hash(); }
};

} // namespace vantorel
