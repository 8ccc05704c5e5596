#pragma once

// Unicode properties, case mapping and normalisation (ICU, root locale).

#include <string>
#include <string_view>

namespace vantorel::Text {

// Full Unicode lower-casing, as Swift's lowercased().
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// A-Z only; for HTML, CSS and protocol names.
std::string asciiLowercased(std::string_view text);
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);

// Case- and diacritic-insensitive folding (as a comparison under the fixed
// locale en_US_POSIX would treat them), ending in NFC so that composed
// scripts such as Korean compare equal to their composed forms.
std::string foldedCaseAndDiacritics(std::string_view text);

// Code point properties.
bool isWhiteSpaceProperty(char32_t c); // Unicode White_Space
bool isSpaceSeparator(char32_t c);     // general category Zs
bool isLetter(char32_t c);             // general category L*
bool isNumberCharacter(char32_t c);    // numeric type decimal, digit or numeric
bool isDecimalDigit(char32_t c);       // general category Nd
bool isPunctuation(char32_t c);        // general category P*
bool isSymbol(char32_t c);             // general category S*
bool isControl(char32_t c);            // general category Cc
bool isFormat(char32_t c);             // general category Cf
bool isMark(char32_t c);               // general category M*

} // namespace vantorel::Text
