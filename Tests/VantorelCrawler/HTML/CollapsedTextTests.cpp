#include <VantorelCore/Page/WordCounter.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCrawler/HTML/CollapsedText.h>

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using HTMLExtractor::CollapsedText;
using HTMLExtractor::ContentHash;

// A run of visible text tokens read the one-pass way and step by step (the
// word counter fed each token, the token collapsed, counted and hashed):
// the collapsed texts, their counts, the words and the hash must agree,
// also where a word or a joiner runs across tokens.
void expectOnePassAsSteps(const std::vector<std::string>& tokens) {
    WordCounter onePassWords;
    ContentHash onePassHash;
    WordCounter steppedWords;
    ContentHash steppedHash;
    std::string room;
    for (const std::string& token : tokens) {
        SCOPED_TRACE(testing::Message() << "token \"" << token << "\"");
        const CollapsedText::Visible sinks{onePassWords, onePassHash};
        const CollapsedText piece = CollapsedText::read(token, room, &sinks);
        steppedWords.feed(token);
        const std::string collapsed = Text::collapseWhitespace(token);
        steppedHash.add(collapsed);
        EXPECT_EQ(piece.text, collapsed);
        EXPECT_EQ(piece.characters, Text::graphemeCount(collapsed));
        EXPECT_EQ(piece.empty, token.empty());
        EXPECT_EQ(piece.ascii, Text::asciiPrefixLength(collapsed) == collapsed.size());
        EXPECT_EQ(onePassWords.result(), steppedWords.result());
        EXPECT_EQ(onePassHash.state, steppedHash.state);
        EXPECT_EQ(onePassHash.hasText, steppedHash.hasText);
        // Read without the sinks, the token collapses the same.
        EXPECT_EQ(CollapsedText::read(token, room).text, collapsed);
    }
}

TEST(CollapsedText, OnePassReadsAsTheStepsDo) {
    const std::vector<std::vector<std::string>> runs{
        {"Hello   world", "\n", "  again\t"},
        {"", " ", "\r\n", "\x0b\x0c"},
        {"don", "'t", " stop", "-", "go"}, // joiners across tokens
        {"3", ",", "5", " 1.", "2", " a", ",", "b"},
        {"3,a 12,b", "7", ",", "x 1,2,3.4'5"}, // a digit joiner before a letter
        {"x_y z.", " __init__ (self) [1, 2] {a: b}"},
        {"\x01\x7f ctrl", "a\x1f"
                          "b"},
        {"caf\xC3\xA9 au lait",
         "\xC2\xA0non\xC2\xA0"
         "breaking",
         "a\xE2\x80\x83"
         "b"},
        {" \xCC\x81mark after a blank", "\xE4\xB8\xAD\xE6\x96\x87 ", "\xE0\xB8\x81\xE0\xB8\xB2"},
        {"\xEF\xBB\xBF", "1\xE2\x83\xA3 keycap"},
        // Typography whose code points are characters of their own, beside
        // text whose are not (a flag, a family emoji, Hangul jamo).
        {"\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 don\xE2\x80\x99t stop\xE2\x80\xA6 "
         "na\xC3\xAFve",
         "\xE3\x80\x80ideographic\xE3\x80\x80space\xE3\x80\x80", "\xF0\x9F\x98\x80 smile"},
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA flag", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9",
         "\xE1\x84\x80\xE1\x85\xA1 jamo", "\xEA\xB0\x80"},
    };
    for (const auto& tokens : runs)
        expectOnePassAsSteps(tokens);

    // Tokens put together from the pieces that count differently.
    const std::vector<std::string> pieces{
        "a", "Z", "7", " ", "\n", "\t", "'", ",", ".", "-", "_", "\r", "@", "\xC2\xA0", "\xC3\xA9",
        "\xE4\xB8\xAD", "\xCC\x81", "!",
        // A right quotation mark (a joiner), an em space, an emoji with its
        // presentation selector, a zero width joiner, a Thai letter, a
        // regional indicator and a leading Hangul jamo.
        "\xE2\x80\x99", "\xE2\x80\x83", "\xF0\x9F\x98\x80", "\xEF\xB8\x8F", "\xE2\x80\x8D",
        "\xE0\xB8\x81", "\xF0\x9F\x87\xA9", "\xE1\x84\x80"};
    std::mt19937_64 random(20260102);
    for (int run = 0; run < 2000; ++run) {
        std::vector<std::string> tokens;
        for (std::uint64_t count = 1 + random() % 6; count > 0; --count) {
            std::string token;
            for (std::uint64_t length = random() % 9; length > 0; --length)
                token += pieces[random() % pieces.size()];
            tokens.push_back(std::move(token));
        }
        expectOnePassAsSteps(tokens);
    }
}

TEST(CollapsedText, TellsWhatCollapsingDroppedAtTheEnds) {
    const struct {
        const char* token;
        bool starts;
        bool ends;
        bool ascii;
    } cases[] = {
        {" a ", true, true, true},         {"a\n", false, true, true},
        {"\xC2\xA0x", true, false, true}, // a no-break space leaves ASCII
        {"\xC3\xA9 ", false, true, false}, {"x", false, false, true},
    };
    std::string room;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.token);
        const CollapsedText piece = CollapsedText::read(row.token, room);
        EXPECT_EQ(piece.startsWithWhitespace, row.starts);
        EXPECT_EQ(piece.endsWithWhitespace, row.ends);
        EXPECT_EQ(piece.ascii, row.ascii);
    }
}

} // namespace
} // namespace vantorel
