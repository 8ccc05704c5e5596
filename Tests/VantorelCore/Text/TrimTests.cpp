#include <VantorelCore/Text/Trim.h>

#include <gtest/gtest.h>

namespace vantorel::Text {
namespace {

// The trims differ on purpose: one row per input, one column per trim.
TEST(Trim, EachSetTrimsItsOwnCharacters) {
    const struct {
        std::string_view text;
        std::string_view whitespaceAndNewlines;
        std::string_view whitespace;
        std::string_view ascii;
        std::string_view spacesAndTabs;
    } cases[] = {
        {" \tab\t ", "ab", "ab", "ab", "ab"},
        {"\nab\r\n", "ab", "\nab\r\n", "ab", "\nab\r\n"}, // line breaks are not white space
        {"\u0085ab\u0085", "ab", "\u0085ab\u0085", "\u0085ab\u0085", "\u0085ab\u0085"}, // NEL
        {"\u2028ab\u2029", "ab", "\u2028ab\u2029", "\u2028ab\u2029", "\u2028ab\u2029"},
        {"\u00A0ab\u00A0", "ab", "ab", "\u00A0ab\u00A0", "\u00A0ab\u00A0"}, // NBSP is Zs
        {"\u3000ab\u3000", "ab", "ab", "\u3000ab\u3000", "\u3000ab\u3000"}, // so is U+3000
        {"\u2009ab\u202F", "ab", "ab", "\u2009ab\u202F", "\u2009ab\u202F"},
        {"\x0B"
         "ab\f",
         "ab",
         "\x0B"
         "ab\f",
         "\x0B"
         "ab",
         "\x0B"
         "ab\f"}, // VT is not HTML's
        {"\u200Bab\uFEFF", "\u200Bab\uFEFF", "\u200Bab\uFEFF", "\u200Bab\uFEFF",
         "\u200Bab\uFEFF"}, // format characters are not white space
        {"a \u00A0\n b", "a \u00A0\n b", "a \u00A0\n b", "a \u00A0\n b", "a \u00A0\n b"},
        {" \n ", "", "\n", "", "\n"},
        {"", "", "", "", ""},
    };
    for (const auto& [text, whitespaceAndNewlines, whitespace, ascii, spacesAndTabs] : cases) {
        EXPECT_EQ(trimWhitespaceAndNewlines(text), whitespaceAndNewlines) << text;
        EXPECT_EQ(trimWhitespace(text), whitespace) << text;
        EXPECT_EQ(trimASCIIWhitespace(text), ascii) << text;
        EXPECT_EQ(trimSpacesAndTabs(text), spacesAndTabs) << text;
    }
}

TEST(Trim, TrimsWholeCodePointsAndKeepsWhatFollows) {
    // A combining mark after a trimmed blank stays, as the text holds it.
    EXPECT_EQ(trimWhitespace(" \u0301ab"), "\u0301ab");
    // Multi-byte characters that are not white space end the trim cleanly.
    EXPECT_EQ(trimWhitespaceAndNewlines("\u3000\u00E9\u3000"), "\u00E9");
    EXPECT_EQ(trimWhitespaceAndNewlines("\u65E5 \u2029"), "\u65E5");
}

TEST(Trim, CollapsesRunsOfWhiteSpaceAndLineBreaks) {
    const struct {
        std::string_view text;
        std::string_view collapsed;
    } cases[] = {
        {"  a \u00A0\n b\u2028c  ", "a b c"},
        {"one\t\ttwo", "one two"},
        {"\u3000\u65E5\u672C\u3000\u3000\u8A9E", "\u65E5\u672C \u8A9E"},
        {"keep\u200Bthis", "keep\u200Bthis"},
        {"\r\n\t ", ""},
        {"", ""},
    };
    for (const auto& [text, collapsed] : cases)
        EXPECT_EQ(collapseWhitespace(text), collapsed) << text;
}

TEST(Trim, BlankMeansAbsentOrOnlyWhiteSpaceAndLineBreaks) {
    EXPECT_TRUE(isBlank(std::optional<std::string>()));
    EXPECT_TRUE(isBlank(std::optional<std::string>("")));
    EXPECT_TRUE(isBlank(" \n\u00A0\u3000\u0085"));
    EXPECT_FALSE(isBlank("\u200B"));
    EXPECT_FALSE(isBlank(std::optional<std::string>(" x ")));
    EXPECT_TRUE(isBlank(std::string("\t")));
}

} // namespace
} // namespace vantorel::Text
