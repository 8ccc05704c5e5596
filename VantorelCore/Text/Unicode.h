#pragma once

// Unicode properties, case mapping and normalisation (ICU 72, Unicode 15.0,
// root locale). All functions take valid UTF-8, work on it directly and may
// be called from any thread.

#include <string>
#include <string_view>

namespace vantorel::Text {

// Full Unicode case mapping with the root locale: context-sensitive (a final
// sigma lower-cases to "ς") and free of language tailoring (İ lower-cases to
// "i" with a combining dot above, never to a Turkish dotless form); one
// character may become several ("ß" upper-cases to "SS").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// A-Z only; for HTML, CSS and protocol names.
std::string asciiLowercased(std::string_view text);
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);

// Case- and diacritic-insensitive folding, as a comparison under a fixed
// locale without tailoring (en_US_POSIX) treats texts: canonical
// decomposition, nonspacing marks (Mn) removed, full case folding ("ß" gives
// "ss"), and marks removed once more (folding "İ" yields a combining dot).
// The result is in NFC, so that Hangul syllables, which decomposition splits
// into jamo, come back composed. "Crème BRÛLÉE" gives "creme brulee"; letters
// that have no decomposition keep their form ("ł", "ø").
std::string foldedCaseAndDiacritics(std::string_view text);

// The same folding after mapping the full-width and half-width forms to
// their ordinary characters (decomposition type wide or narrow): "ＡＢＣ"
// gives "abc", half-width "ｶﾞ" and full-width "ガ" both give "カ".
std::string foldedCaseDiacriticsAndWidth(std::string_view text);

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
bool isNonspacingMark(char32_t c);     // general category Mn
bool isAlphanumeric(char32_t c);       // general category L*, M* or N*
bool isAlphabetic(char32_t c);         // Unicode Alphabetic
bool isUppercase(char32_t c);          // Unicode Uppercase
bool isCased(char32_t c);              // Unicode Cased

} // namespace vantorel::Text
