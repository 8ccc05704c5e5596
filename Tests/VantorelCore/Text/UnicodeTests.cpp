#include <Tests/VantorelCore/Text/UnicodeDataFiles.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <unicode/uchar.h>

namespace vantorel::Text {
namespace {

constexpr char32_t lastCodePoint = 0x10FFFF;

// General category of every code point from UnicodeData.txt; absent ones
// are unassigned (Cn). "<…, First>" and "<…, Last>" lines bound a range.
std::vector<std::string> generalCategories() {
    std::vector<std::string> categories(lastCodePoint + 1, "Cn");
    char32_t rangeStart = 0;
    for (const auto& fields : testing::unicodeDataRecords("UnicodeData.txt")) {
        const char32_t c = testing::parseCodePointRange(fields.at(0)).first;
        const std::string& name = fields.at(1);
        if (name.ends_with(", First>")) {
            rangeStart = c;
            continue;
        }
        const char32_t first = name.ends_with(", Last>") ? rangeStart : c;
        for (char32_t d = first; d <= c; ++d)
            categories[d] = fields.at(2);
    }
    return categories;
}

// The code points listed with `value` in a property file.
std::vector<bool> listedWith(std::string_view file, const std::set<std::string>& values) {
    std::vector<bool> listed(lastCodePoint + 1, false);
    for (const auto& fields : testing::unicodeDataRecords(file)) {
        if (!values.contains(fields.at(1)))
            continue;
        const auto range = testing::parseCodePointRange(fields.at(0));
        for (char32_t c = range.first; c <= range.last; ++c)
            listed[c] = true;
    }
    return listed;
}

TEST(UnicodeData, FilesAndICUAreUnicode15) {
    EXPECT_STREQ(U_UNICODE_VERSION, "15.0");
    EXPECT_EQ(testing::unicodeDataHeader("PropList.txt"), "# PropList-15.0.0.txt");
    EXPECT_EQ(testing::unicodeDataHeader("DerivedCoreProperties.txt"),
              "# DerivedCoreProperties-15.0.0.txt");
    EXPECT_EQ(testing::unicodeDataHeader("extracted/DerivedNumericType.txt"),
              "# DerivedNumericType-15.0.0.txt");
}

// Every code point, against the general categories of UnicodeData.txt.
TEST(UnicodeData, CategoryPredicatesMatchUnicodeData) {
    const auto categories = generalCategories();
    ASSERT_EQ(categories['A'], "Lu");
    const struct {
        const char* name;
        std::function<bool(char32_t)> predicate;
        std::function<bool(const std::string&)> expected;
    } predicates[] = {
        {"isLetter", isLetter, [](const std::string& gc) { return gc[0] == 'L'; }},
        {"isMark", isMark, [](const std::string& gc) { return gc[0] == 'M'; }},
        {"isNonspacingMark", isNonspacingMark, [](const std::string& gc) { return gc == "Mn"; }},
        {"isDecimalDigit", isDecimalDigit, [](const std::string& gc) { return gc == "Nd"; }},
        {"isPunctuation", isPunctuation, [](const std::string& gc) { return gc[0] == 'P'; }},
        {"isSymbol", isSymbol, [](const std::string& gc) { return gc[0] == 'S'; }},
        {"isControl", isControl, [](const std::string& gc) { return gc == "Cc"; }},
        {"isFormat", isFormat, [](const std::string& gc) { return gc == "Cf"; }},
        {"isSpaceSeparator", isSpaceSeparator, [](const std::string& gc) { return gc == "Zs"; }},
        {"isAlphanumeric", isAlphanumeric,
         [](const std::string& gc) { return gc[0] == 'L' || gc[0] == 'M' || gc[0] == 'N'; }},
    };
    for (const auto& [name, predicate, expected] : predicates) {
        int mismatches = 0;
        for (char32_t c = 0; c <= lastCodePoint && mismatches < 5; ++c) {
            if (predicate(c) != expected(categories[c])) {
                ADD_FAILURE() << name << " U+" << std::hex << std::uppercase
                              << static_cast<std::uint32_t>(c) << " " << categories[c];
                ++mismatches;
            }
        }
    }
}

TEST(UnicodeData, BinaryAndNumericPropertiesMatchTheirFiles) {
    const struct {
        const char* name;
        std::function<bool(char32_t)> predicate;
        std::vector<bool> listed;
    } properties[] = {
        {"isWhiteSpaceProperty", isWhiteSpaceProperty, listedWith("PropList.txt", {"White_Space"})},
        // The set collapseWhitespace splits at is White_Space, no more, no less.
        {"isWhitespaceOrNewline", isWhitespaceOrNewline,
         listedWith("PropList.txt", {"White_Space"})},
        {"isNumberCharacter", isNumberCharacter,
         listedWith("extracted/DerivedNumericType.txt", {"Decimal", "Digit", "Numeric"})},
        {"isAlphabetic", isAlphabetic, listedWith("DerivedCoreProperties.txt", {"Alphabetic"})},
        {"isUppercase", isUppercase, listedWith("DerivedCoreProperties.txt", {"Uppercase"})},
        {"isCased", isCased, listedWith("DerivedCoreProperties.txt", {"Cased"})},
    };
    for (const auto& [name, predicate, listed] : properties) {
        int mismatches = 0;
        for (char32_t c = 0; c <= lastCodePoint && mismatches < 5; ++c) {
            if (predicate(c) != listed[c]) {
                ADD_FAILURE() << name << " U+" << std::hex << std::uppercase
                              << static_cast<std::uint32_t>(c);
                ++mismatches;
            }
        }
    }
}

TEST(UnicodeProperties, SpotChecks) {
    EXPECT_TRUE(isWhiteSpaceProperty(0x85));    // NEL
    EXPECT_TRUE(isWhiteSpaceProperty(0x3000));  // ideographic space
    EXPECT_FALSE(isWhiteSpaceProperty(0x200B)); // zero width space is a format character
    EXPECT_TRUE(isFormat(0x200B));
    EXPECT_TRUE(isSpaceSeparator(0xA0));
    EXPECT_FALSE(isSpaceSeparator('\t'));
    EXPECT_TRUE(isNumberCharacter(0x0663)); // Arabic-Indic three
    EXPECT_TRUE(isNumberCharacter(0x00BD)); // one half
    EXPECT_FALSE(isDecimalDigit(0x00BD));
    EXPECT_TRUE(isNumberCharacter(0x4E09)); // the ideograph three has a numeric value
    EXPECT_FALSE(isLetter(0x110000));       // beyond Unicode
}

TEST(CaseMapping, UsesFullMappingsWithoutLanguageTailoring) {
    const struct {
        std::string_view text;
        std::string_view lower;
        std::string_view upper;
    } cases[] = {
        {"Stra\u00DFe", "stra\u00DFe", "STRASSE"},
        {"\u0130stanbul", "i\u0307stanbul", "\u0130STANBUL"}, // no Turkish tailoring
        {"I\u0131", "i\u0131", "II"},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2", "\u039F\u0394\u039F\u03A3"},
        {"\u03A3\u0391", "\u03C3\u03B1", "\u03A3\u0391"}, // sigma not at the end of a word
        {"\uFB01ne", "\uFB01ne", "FINE"},
        {"\u01C5", "\u01C6", "\u01C4"}, // title-case digraph
        {"MiXeD ascii 123", "mixed ascii 123", "MIXED ASCII 123"},
        {"", "", ""},
    };
    for (const auto& [text, lower, upper] : cases) {
        EXPECT_EQ(lowercased(text), lower) << text;
        EXPECT_EQ(uppercased(text), upper) << text;
    }
}

TEST(CaseMapping, ASCIIOnlyHelpersLeaveOtherLettersAlone) {
    EXPECT_EQ(asciiLowercased("Content-TYPE \u00C4\u0130"), "content-type \u00C4\u0130");
    EXPECT_TRUE(equalsIgnoringASCIICase("Content-Type", "content-type"));
    EXPECT_FALSE(equalsIgnoringASCIICase("\u00C4", "\u00E4"));
    EXPECT_FALSE(equalsIgnoringASCIICase("abc", "abcd"));
    EXPECT_FALSE(equalsIgnoringASCIICase("a@", "a`")); // only letters differ by case
}

TEST(Normalization, ComposesAndDecomposes) {
    const struct {
        std::string_view text;
        std::string_view composed;
        std::string_view decomposed;
    } cases[] = {
        {"\u1100\u1161\u11A8", "\uAC01", "\u1100\u1161\u11A8"}, // jamo to one syllable
        {"\uD55C\uAD6D\uC5B4", "\uD55C\uAD6D\uC5B4",
         "\u1112\u1161\u11AB\u1100\u116E\u11A8\u110B\u1165"},
        {"e\u0301", "\u00E9", "e\u0301"},
        {"\u212B", "\u00C5", "A\u030A"}, // the angstrom sign is a singleton
        {"a\u0323\u0307", "\u1EA1\u0307", "a\u0323\u0307"},
        {"a\u0307\u0323", "\u1EA1\u0307", "a\u0323\u0307"}, // marks reordered
        {"\uFB01", "\uFB01", "\uFB01"},                     // compatibility forms stay
        {"plain", "plain", "plain"},
    };
    for (const auto& [text, composed, decomposed] : cases) {
        EXPECT_EQ(nfc(text), composed) << text;
        EXPECT_EQ(nfd(text), decomposed) << text;
    }
}

TEST(Folding, IgnoresCaseAndDiacritics) {
    const struct {
        std::string_view text;
        std::string_view folded;
    } cases[] = {
        {"Cr\u00E8me BR\u00DBL\u00C9E", "creme brulee"},
        {"Cre\u0300me BRU\u0302LE\u0301E", "creme brulee"}, // decomposed input
        {"N\u00E4chste Seite \u00BB", "nachste seite \u00BB"},
        {"Stra\u00DFe", "strasse"},
        {"\u0130", "i"},                         // the dot from folding goes too
        {"\u1FB3", "\u03B1"},                    // the iota subscript is a mark, not a letter
        {"B\u0142\u0105d 404", "b\u0142ad 404"}, // ł has no decomposition
        {"\uC624\uB958", "\uC624\uB958"},        // Hangul comes back composed
        {"\u00C5ngstr\u00F6m \u212B", "angstrom a"},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C3"}, // folding knows no final sigma
        {"\uFF21\uFF22\uFF23", "\uFF41\uFF42\uFF43"},             // widths are kept
        {"\u0915\u093F", "\u0915\u093F"},                         // a spacing vowel sign stays
        {"Page NOT found!", "page not found!"},
        {"", ""},
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(foldedCaseAndDiacritics(text), folded) << text;
}

TEST(Folding, CanAlsoIgnoreWidth) {
    const struct {
        std::string_view text;
        std::string_view folded;
    } cases[] = {
        {"\uFF21\uFF22\uFF23\uFF11", "abc1"},   // full-width Latin and digit
        {"\uFF76\uFF9E", "\u30AB"},             // half-width ka with voiced mark
        {"\u30AC", "\u30AB"},                   // full-width ga
        {"\uFF8A\uFF9F\uFF9D", "\u30CF\u30F3"}, // half-width pa and n
        {"\uFFE5100", "\u00A5100"},             // full-width yen sign
        {"Cr\u00E8me", "creme"},
        {"x\u00B2 \u2460", "x\u00B2 \u2460"}, // other compatibility forms stay
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(foldedCaseDiacriticsAndWidth(text), folded) << text;
}

} // namespace
} // namespace vantorel::Text
