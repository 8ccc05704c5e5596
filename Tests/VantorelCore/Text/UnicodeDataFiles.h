#pragma once

// Reading the Unicode Character Database files that Debian's unicode-data
// package installs, as an independent reference for the text functions.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::testing {

// Where the unicode-data package puts the files.
std::filesystem::path unicodeDataFile(std::string_view relativePath);

// The data lines of a file: comments and blank lines dropped, fields split
// at ";" and trimmed. Fails the test when the file cannot be read.
std::vector<std::vector<std::string>> unicodeDataRecords(std::string_view relativePath);

// The first line of a file, which names its Unicode version
// ("# PropList-15.0.0.txt").
std::string unicodeDataHeader(std::string_view relativePath);

struct CodePointRange {
    char32_t first = 0;
    char32_t last = 0;
};

// "0041" or "0041..005A".
CodePointRange parseCodePointRange(std::string_view field);

// Hexadecimal code points separated by blanks ("0061 0308"), as UTF-8.
std::string utf8FromCodePoints(std::string_view field);

} // namespace vantorel::testing
