#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelCore/Text/UnicodeDataFiles.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>

#include <charconv>
#include <gtest/gtest.h>
#include <sstream>

namespace vantorel::testing {

std::filesystem::path unicodeDataFile(std::string_view relativePath) {
    return std::filesystem::path("/usr/share/unicode") / relativePath;
}

std::vector<std::vector<std::string>> unicodeDataRecords(std::string_view relativePath) {
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(readFile(unicodeDataFile(relativePath)));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view data = std::string_view(line).substr(0, line.find('#'));
        if (Text::trimASCIIWhitespace(data).empty())
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = data.find(';', start);
            fields.emplace_back(Text::trimASCIIWhitespace(data.substr(start, end - start)));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        records.push_back(std::move(fields));
    }
    return records;
}

std::string unicodeDataHeader(std::string_view relativePath) {
    std::istringstream lines(readFile(unicodeDataFile(relativePath)));
    std::string first;
    std::getline(lines, first);
    return first;
}

namespace {

char32_t parseHex(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size())
        << "not a code point: " << text;
    return value;
}

} // namespace

CodePointRange parseCodePointRange(std::string_view field) {
    const std::size_t dots = field.find("..");
    if (dots == std::string_view::npos)
        return {parseHex(field), parseHex(field)};
    return {parseHex(field.substr(0, dots)), parseHex(field.substr(dots + 2))};
}

std::string utf8FromCodePoints(std::string_view field) {
    std::string text;
    std::size_t start = 0;
    while (start < field.size()) {
        std::size_t end = field.find(' ', start);
        if (end == std::string_view::npos)
            end = field.size();
        if (end > start)
            Text::appendUTF8(text, parseHex(field.substr(start, end - start)));
        start = end + 1;
    }
    return text;
}

} // namespace vantorel::testing
