#pragma once

// Locale-free number text. Never printf, strtod or stod: the application's
// locale comes from the environment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::Text {

// Decimal digits with an optional leading "+" or "-"; nothing else, no
// white space; nullopt when out of range.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A decimal floating-point number with optional sign, fraction and exponent;
// no white space. nullopt for anything else or a non-finite result.
std::optional<double> parseDouble(std::string_view text);

std::string integerText(std::int64_t value);

// The shortest text that reads back as the same double, written as Swift's
// description writes it ("1.0", "0.25", "1e-05", "1e+16").
std::string doubleText(double value);

} // namespace vantorel::Text
