#pragma once

// Generic placeholder titles ("Untitled", "React App") and the folding the
// title and load-more checks compare texts in.

#include <set>
#include <string>
#include <string_view>

namespace vantorel {

class PlaceholderText {
public:
    PlaceholderText() = delete;

    // Folded case- and diacritic-insensitively, lower-cased, reduced to its
    // alphanumeric words joined by single blanks: "Nächste Seite »" gives
    // "nachste seite".
    static std::string normalized(std::string_view text);

    static bool isPlaceholder(std::string_view title);

    // The 27 normalized placeholder titles.
    static const std::set<std::string, std::less<>>& titles();
};

} // namespace vantorel
