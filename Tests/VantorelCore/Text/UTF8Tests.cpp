#include <VantorelCore/Text/UTF8.h>

#include <gtest/gtest.h>

namespace vantorel::Text {
namespace {

using namespace std::literals;

constexpr std::string_view fffd = "\uFFFD";

std::string replacements(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += fffd;
    return text;
}

TEST(UTF8, ReplacesEachMaximalInvalidSubpart) {
    const struct {
        std::string_view bytes;
        std::string expected;
    } cases[] = {
        // The Unicode Standard's example for the maximal-subpart practice
        // (chapter 3, "U+FFFD Substitution of Maximal Subparts").
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + replacements(3) + "b" + replacements(1) + "c" + replacements(2) + "d"},
        {"\xFF\xFE", replacements(2)},
        {"\xC0\xAF", replacements(2)},         // overlong "/"
        {"\xE0\x80\xAF", replacements(3)},     // overlong, three bytes
        {"\xF0\x80\x80\xAF", replacements(4)}, // overlong, four bytes
        {"\xED\xA0\x80", replacements(3)},     // encoded surrogate U+D800
        {"\xED\xBF\xBF", replacements(3)},     // encoded surrogate U+DFFF
        {"\xF4\x90\x80\x80", replacements(4)}, // above U+10FFFF
        {"\xF5\x80\x80\x80", replacements(4)},
        {"\xE2\x82", replacements(1)}, // cut short at the end
        {"\xE2\x82"
         "a",
         replacements(1) + "a"}, // cut short before ASCII
        {"\xF0\x9F\x98", replacements(1)},
        {"\xC3", replacements(1)},
        {"\x80\x80", replacements(2)},                            // continuation bytes alone
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\u00E9 \U0001F600"}, // valid text is kept
        {"\xED\x9F\xBF\xEE\x80\x80", "\uD7FF\uE000"}, // the neighbours of the surrogates
        {"\xF4\x8F\xBF\xBF", "\U0010FFFF"},
        {"a\0b"sv, "a\0b"s},
        {"", ""},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(decodeUTF8Replacing(bytes), expected) << testing::PrintToString(bytes);
        EXPECT_EQ(isValidUTF8(bytes), bytes == expected) << testing::PrintToString(bytes);
        // Walking code points reads bad bytes the same way.
        EXPECT_EQ(fromCodePoints(toCodePoints(bytes)), expected) << testing::PrintToString(bytes);
    }
}

TEST(UTF8, EncodesCodePointsAndReplacesTheImpossibleOnes) {
    const struct {
        char32_t codePoint;
        std::string_view utf8;
    } cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, fffd},
        {0xDFFF, fffd},
        {0x110000, fffd},
    };
    for (const auto& [codePoint, utf8] : cases) {
        std::string out;
        appendUTF8(out, codePoint);
        EXPECT_EQ(out, utf8) << std::hex << static_cast<std::uint32_t>(codePoint);
    }
}

TEST(UTF8, WalksCodePoints) {
    const std::string text = "a\u00E9\u65E5\U0001F600";
    EXPECT_EQ(toCodePoints(text), U"a\u00E9\u65E5\U0001F600");
    EXPECT_EQ(codePointCount(text), 4);
    std::size_t offset = 0;
    std::vector<std::size_t> offsets;
    while (nextCodePoint(text, offset))
        offsets.push_back(offset);
    EXPECT_EQ(offsets, (std::vector<std::size_t>{1, 3, 6, 10}));
    EXPECT_FALSE(nextCodePoint(text, offset)); // stays at the end
    EXPECT_EQ(offset, text.size());
}

TEST(UTF8, ConvertsToAndFromUTF16) {
    EXPECT_EQ(toUTF16("a\u00E9\U0001F600"), u"a\u00E9\U0001F600");
    EXPECT_EQ(toUTF16("\U0001F600"), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(toUTF16("\xE2\x82"), u"\uFFFD");

    const struct {
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {{0xD83D, 0xDE00}, "\U0001F600"},
        {{0xD800}, std::string(fffd)},             // lone high surrogate at the end
        {{0xD800, u'a'}, std::string(fffd) + "a"}, // lone high surrogate before ASCII
        {{0xDC00}, std::string(fffd)},             // lone low surrogate
        {{0xDC00, 0xD800}, replacements(2)},       // a pair in the wrong order
        {{0xD800, 0xD800, 0xDC00}, std::string(fffd) + "\U00010000"},
        {{u'x', 0xDBFF, 0xDFFF}, "x\U0010FFFF"},
        {{}, ""},
    };
    for (const auto& [units, utf8] : cases)
        EXPECT_EQ(fromUTF16(units), utf8);
}

// The prefix is read 32 and 8 bytes at a time: a byte from 0x80 up ends it
// at every place of such a block, and at the tail.
TEST(UTF8, MeasuresTheASCIIPrefix) {
    const std::string ascii(70, 'a');
    EXPECT_EQ(asciiPrefixLength(ascii), 70u);
    EXPECT_EQ(asciiPrefixLength(""), 0u);
    for (const std::size_t at : {0u, 1u, 7u, 8u, 15u, 31u, 32u, 33u, 39u, 40u, 63u, 64u, 69u}) {
        SCOPED_TRACE(at);
        std::string text = ascii;
        text[at] = '\x80';
        EXPECT_EQ(asciiPrefixLength(text), at);
        text[at] = '\xFF';
        EXPECT_EQ(asciiPrefixLength(text), at);
    }
}

} // namespace
} // namespace vantorel::Text
