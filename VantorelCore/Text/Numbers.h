#pragma once

// Locale-free number text. Never printf, strtod or stod: the application's
// locale comes from the environment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel::Text {

// One optional "+" or "-", then ASCII digits and nothing else (no white
// space, no digit grouping); nullopt when the value does not fit in 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);

// A plain decimal number: one optional "+" or "-", digits with an optional
// point (".5" and "5." are numbers, "." is not), then an optional exponent
// ("e" or "E", optional sign, digits). Nothing else: no white space, no
// hexadecimal form, no "inf" or "nan". A value too large for a double is
// nullopt, so the result is always finite; one too small rounds to zero.
// For values read from headers and attributes (delays, lengths, scales).
std::optional<double> parseDouble(std::string_view text);

// Every form a C-locale floating-point reader takes: the decimal forms above,
// hexadecimal ("0x1.8p3", "-0X.8"), "inf" and "infinity" and "nan" (also
// "nan(…)") in any letter case, each with an optional sign. Too large a value
// gives an infinity, too small a zero. Still no white space. For the rules
// that name infinity and not-a-number forms as numbers.
std::optional<double> parseDoubleAnyForm(std::string_view text);

std::string integerText(std::int64_t value);

// part / whole × 100, rounded to the nearest whole number with halves away
// from zero, in exact integer arithmetic: 23 of 40 gives 58 and 29 of 200
// gives 15, where a floating-point product just below the half rounds down.
// A result beyond 64 bits saturates; a whole of 0 gives 0.
std::int64_t roundedPercentage(std::int64_t part, std::int64_t whole);

// The shortest text that reads back as the same double, in the conventional
// short form: "1.0", "0.25", "-0.0", "100000.0", "1e-05", "1.5e+16", "inf",
// "-inf", "nan". Exponent form is used below 0.0001 and above 2^53 (whole
// numbers up to 2^53 are exact, so they are written out); the exponent has
// a sign and at least two digits. Every not-a-number is written "nan".
std::string doubleText(double value);

} // namespace vantorel::Text
