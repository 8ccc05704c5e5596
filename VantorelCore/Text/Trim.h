#pragma once

// Trims. Each white-space set below belongs to the rules that name it; they
// differ on purpose and must not be merged.

#include <optional>
#include <string>
#include <string_view>

namespace vantorel::Text {

// The space separators (Zs), TAB, LF through CR, NEL, LS and PS
// ("white space and line breaks").
bool isWhitespaceOrNewline(char32_t c);
std::string_view trimWhitespaceAndNewlines(std::string_view text);

// TAB and the space separators (Zs) only ("white space", no line breaks).
bool isWhitespace(char32_t c);
std::string_view trimWhitespace(std::string_view text);

// ASCII TAB, LF, FF, CR and SPACE (HTML's white space).
bool isASCIIWhitespace(char c);
std::string_view trimASCIIWhitespace(std::string_view text);

// Blanks and tabs only.
std::string_view trimSpacesAndTabs(std::string_view text);

// Splits at white space and line breaks, drops empty pieces, joins with one blank.
std::string collapseWhitespace(std::string_view text);
// Appends collapseWhitespace(text) to `out`, for a caller that reuses a buffer.
void appendCollapsedWhitespace(std::string& out, std::string_view text);

// Absent, or empty after trimming white space and line breaks. (The
// overloads for strings and literals keep calls unambiguous.)
bool isBlank(std::string_view text);
bool isBlank(const std::optional<std::string>& text);
inline bool isBlank(const std::string& text) {
    return isBlank(std::string_view(text));
}
inline bool isBlank(const char* text) {
    return isBlank(std::string_view(text));
}

} // namespace vantorel::Text
