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
        // Long runs, where eight bytes of printable ASCII are passed at once:
        // white space at every place of such a stretch still splits it.
        {"abcdefghijklmnop\u00A0qrstuvwx\u0085yz0123456789\vend",
         "abcdefghijklmnop qrstuvwx yz0123456789 end"},
        {"0123456 89abcdef 0123456\t89abcde\nend", "0123456 89abcdef 0123456 89abcde end"},
        {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F \x01\x02\x03\x04\x05\x06\x07\x08x",
         "\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F \x01\x02\x03\x04\x05\x06\x07\x08x"},
    };
    for (const auto& [text, collapsed] : cases)
        EXPECT_EQ(collapseWhitespace(text), collapsed) << text;
    // The appending form adds to what the buffer holds.
    std::string buffer = "kept:";
    appendCollapsedWhitespace(buffer, "  a  b ");
    EXPECT_EQ(buffer, "kept:a b");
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
