#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Page/WordCount.h>
#include <VantorelCore/Page/WordCounter.h>

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vantorel {
namespace {

WordCount countOf(std::string_view text) {
    WordCounter counter;
    counter.feed(text);
    return counter.result();
}

struct WordCase {
    const char* text;
    std::int64_t words;
    std::int64_t ideographs = 0;
    std::int64_t unsegmentedRuns = 0;
};

// The Thai phrase "ภาษาไทย" (letters and a vowel mark, no spaces).
#define THAI "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"

class WordCounting : public testing::TestWithParam<WordCase> {};

TEST_P(WordCounting, CountsWords) {
    const WordCase& c = GetParam();
    EXPECT_EQ(countOf(c.text), (WordCount{c.words, c.ideographs, c.unsegmentedRuns})) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WordCounting,
    testing::Values(WordCase{"", 0}, WordCase{"   \t\n ", 0}, WordCase{" ... !? -- ,, ", 0},
                    // Joiners between two word characters keep one word.
                    WordCase{"don't", 1}, WordCase{"don\u2019t", 1}, WordCase{"l'homme", 1},
                    WordCase{"well-known", 1}, WordCase{"snake_case", 1}, WordCase{"e.g.", 1},
                    WordCase{"U.S.A.", 1}, WordCase{"3.14", 1}, WordCase{"example.com", 1},
                    WordCase{"1,000,000", 1}, WordCase{"1\u066C000\u066B5", 1},
                    WordCase{"l\u00B7l", 1}, WordCase{"non\u2011breaking", 1},
                    // Two joiners, a comma outside digits or a joiner at an edge split or end.
                    WordCase{"a--b", 2}, WordCase{"a,b", 2}, WordCase{"1,a", 2},
                    WordCase{"end-", 1}, WordCase{"-start", 1}, WordCase{"a.,b", 2},
                    WordCase{"rock\u2013paper", 2}, WordCase{"A \u00B7 B", 2},
                    // Format characters are ignored; a zero width space splits.
                    WordCase{"hy\u00ADphen", 1}, WordCase{"zero\u200Djoiner", 1},
                    WordCase{"non\u200Cjoiner", 1}, WordCase{"zero\u200Bspace", 2},
                    WordCase{"punctuation\u00A0split", 2}, WordCase{"caf\u00E9 cre\u0300me", 2},
                    // Marks join the ASCII letter before them; after a line break they
                    // start a word of their own.
                    WordCase{"one\r\ntwo e\u0301te\u0301", 3}, WordCase{"a\r\n\u0301b", 2},
                    // Ideographs and kana count one word each.
                    WordCase{"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", 8, 8},
                    WordCase{"\u6771\u4EAC2024", 3, 2},
                    WordCase{"\u6771\u4EAC\u3002\u5927\u962A", 4, 4},
                    WordCase{"\uFF76\uFF80\uFF76\uFF85", 4, 4}, WordCase{"\U00020000x", 2, 1},
                    // Thai runs count one word each, however long.
                    WordCase{THAI, 1, 0, 1}, WordCase{THAI " " THAI, 2, 0, 2},
                    WordCase{THAI "abc", 2, 0, 1}, WordCase{"abc" THAI, 2, 0, 1},
                    WordCase{THAI "\u0E2F" THAI, 1, 0, 1},
                    WordCase{"\u1780\u17D2\u1798\u17C2\u179A", 1, 0, 1},
                    // Hangul is counted by its spaces.
                    WordCase{"\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8", 2},
                    // Emoji forms count nothing and split words.
                    WordCase{"1\uFE0F\u20E3", 0}, WordCase{"A1\uFE0F\u20E3B", 2},
                    WordCase{"\u2764\uFE0F love", 1}, WordCase{"a\U0001F600b", 2}));

TEST(WordCounter, EndRunSplitsWordsAcrossPieces) {
    WordCounter counter;
    counter.feed("block");
    counter.endRun();
    counter.feed("element");
    EXPECT_EQ(counter.result().words, 2);

    // Without a boundary the pieces continue one word, pending joiner included.
    WordCounter joined;
    joined.feed("well-");
    joined.feed("known");
    EXPECT_EQ(joined.result().words, 1);

    // A boundary drops a pending joiner.
    WordCounter dropped;
    dropped.feed("1,");
    dropped.endRun();
    dropped.feed("000");
    EXPECT_EQ(dropped.result().words, 2);
}

TEST(WordCounter, ClassifiesOnlyWordCharactersByRange) {
    using Class = WordCounter::CharacterClass;
    EXPECT_EQ(WordCounter::classify(U'\u3000'), Class::separator);   // ideographic space
    EXPECT_EQ(WordCounter::classify(U'\u3001'), Class::separator);   // ideographic comma
    EXPECT_EQ(WordCounter::classify(U'\u0E3F'), Class::separator);   // Thai currency symbol
    EXPECT_EQ(WordCounter::classify(U'\u0E51'), Class::unsegmented); // Thai digit
    EXPECT_EQ(WordCounter::classify(U'\u4E00'), Class::ideograph);
    EXPECT_EQ(WordCounter::classify(U'7'), Class::digit);
    EXPECT_EQ(WordCounter::classify(U'\u2167'), Class::wordCharacter); // Roman numeral (Nl)
    EXPECT_EQ(WordCounter::classify(U'\u00B2'), Class::wordCharacter); // superscript two (No)
    EXPECT_EQ(WordCounter::classify(U'\u00AD'), Class::ignorable);
    EXPECT_EQ(WordCounter::classify(U'\uE000'), Class::separator); // private use
}

TEST(WordCount, SummaryTexts) {
    EXPECT_EQ((WordCount{1, 0, 0}).summaryText(), "1 word");
    EXPECT_EQ((WordCount{0, 0, 0}).summaryText(), "0 words");
    EXPECT_EQ((WordCount{12, 5, 0}).summaryText(),
              "12 words (5 Chinese/Japanese characters counted one each)");
    EXPECT_EQ((WordCount{3, 1, 2}).summaryText(),
              "3 words (1 Chinese/Japanese character counted one each; 2 "
              "Thai/Lao/Khmer/Myanmar runs counted one each)");
    EXPECT_EQ((WordCount{0, 2, 1}).summaryText(),
              "0 words (2 Chinese/Japanese characters counted one each; 1 "
              "Thai/Lao/Khmer/Myanmar run counted one each)");
    EXPECT_EQ((WordCount{4, 0, 4}).summaryText(),
              "4 words (4 Thai/Lao/Khmer/Myanmar runs counted one each)");
}

TEST(WordCount, JSONHasExactlyThreeRequiredKeys) {
    const WordCount count{12, 5, 2};
    EXPECT_EQ(writeJSON(count.toJSON()), R"({"ideographs":5,"unsegmentedRuns":2,"words":12})");
    EXPECT_EQ(decodeStoredJSON<WordCount>(writeJSON(count.toJSON())), count);
    EXPECT_THROW(decodeStoredJSON<WordCount>(R"({"words":1,"ideographs":0})"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<WordCount>(R"({"words":1.5,"ideographs":0,"unsegmentedRuns":0})"),
                 DecodeError);
}

TEST(WordCount, ConstantsNameTheRule) {
    EXPECT_EQ(WordCount::algorithm, "vantorel-words-1");
    EXPECT_TRUE(
        WordCount::methodDescription.starts_with("Vantorel word count (vantorel-words-1): "));
}

} // namespace
} // namespace vantorel
