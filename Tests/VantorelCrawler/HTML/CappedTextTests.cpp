#include <VantorelCrawler/HTML/CappedText.h>

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {
namespace {

using HTMLExtractor::CappedText;

constexpr std::int64_t cap = 800; // the cap of link and navigation texts

CappedText collected(const std::string& filler, const std::vector<std::string_view>& pieces) {
    CappedText text;
    if (!filler.empty())
        text.append(filler, cap);
    for (const auto piece : pieces)
        text.append(piece, cap);
    return text;
}

// The text stops taking pieces at the cap; a piece that extends the last
// character held adds no character of its own.
TEST(CappedText, CountsCharactersAcrossPieces) {
    const struct {
        std::size_t filler; // characters before the pieces
        std::vector<std::string_view> pieces;
        std::string_view tail; // what the pieces added
    } cases[] = {
        {800, {"x"}, ""},
        {799, {"x"}, "x"},
        {799, {"\u0301", "x"}, "\u0301x"},                                 // a mark
        {798, {"\U0001F1EB", "\U0001F1F7", "x"}, "\U0001F1EB\U0001F1F7x"}, // a flag
        {798, {"\U0001F1EB", "\U0001F1F7", "\U0001F1EA", "x"}, "\U0001F1EB\U0001F1F7\U0001F1EA"},
        {798, {"\U0001F468", "\u200D", "\U0001F469", "x"}, "\U0001F468\u200D\U0001F469x"},
        {798,
         {"\U0001F468\U0001F3FB", "\u200D", "\U0001F469", "x"},
         "\U0001F468\U0001F3FB\u200D\U0001F469x"},                  // a skin tone
        {798, {"a\u200D", "\U0001F469", "x"}, "a\u200D\U0001F469"}, // no pictograph before
        {798, {"\u1100", "\u1161", "x"}, "\u1100\u1161x"},          // Hangul jamo
        {798, {"\r", "\n", "x"}, " x"}, // a line break between pieces is one blank
        {800, {" ", "x"}, ""},          // at the cap not even a blank is taken
        {799, {"abc", "d"}, "abc"},     // a piece below the cap is taken whole
        // A prepended mark joins the ASCII digit after it: one character.
        {798, {"\u0600", "1", "x"}, "\u06001x"},
    };
    for (const auto& [filler, pieces, tail] : cases) {
        SCOPED_TRACE(testing::Message() << filler << " then " << pieces.size() << " pieces");
        const auto text = collected(std::string(filler, '.'), pieces);
        EXPECT_EQ(text.text, std::string(filler, '.') + std::string(tail));
    }
}

// White space counts as it will be recorded: collapsed to one blank, none
// at the ends, also where it runs across pieces.
TEST(CappedText, CollectsWithWhiteSpaceCollapsed) {
    std::vector<std::string_view> indented(200, "\n            ");
    indented.push_back("\n            Settings\n        ");
    const struct {
        std::vector<std::string_view> pieces;
        std::string_view text;
        std::int64_t characters;
    } cases[] = {
        {indented, "Settings", 8},
        {{"Read ", " more"}, "Read more", 9},
        {{"  Read", "\n\t", "more  "}, "Read more", 9},
        {{"\u00A0", " x \u2003"}, "x", 1},
        {{" ", "\n"}, "", 0},
    };
    for (const auto& [pieces, text, characters] : cases) {
        SCOPED_TRACE(text);
        const auto collectedText = collected("", pieces);
        EXPECT_EQ(collectedText.text, text);
        EXPECT_EQ(collectedText.characters, characters);
    }
}

} // namespace
} // namespace vantorel
