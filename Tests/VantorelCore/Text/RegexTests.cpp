#include <VantorelCore/Text/Regex.h>

#include <gtest/gtest.h>
#include <thread>

namespace vantorel {
namespace {

using Range = Regex::Range;

Regex compiled(std::string_view pattern, unsigned options = Regex::none) {
    auto regex = Regex::compile(pattern, options);
    EXPECT_TRUE(regex) << pattern;
    return regex ? *regex : *Regex::compile("$^");
}

TEST(Regex, RefusesPatternsThatDoNotCompile) {
    for (std::string_view pattern : {"(", "[a-", "a{2,1}", "(?<name>x", "*", "\\"})
        EXPECT_FALSE(Regex::compile(pattern)) << pattern;
}

TEST(Regex, ReportsTheMatchAndItsGroupsAsByteRanges) {
    const auto match = compiled("(\\w+)@(\\w+)\\.com").firstMatch("mail bob@example.com now");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->whole, (Range{5, 20}));
    EXPECT_EQ(match->groups, (std::vector<std::optional<Range>>{Range{5, 8}, Range{9, 16}}));

    const auto alternative = compiled("(a)|(b)").firstMatch("xb");
    ASSERT_TRUE(alternative);
    EXPECT_EQ(alternative->groups, (std::vector<std::optional<Range>>{std::nullopt, Range{1, 2}}));

    EXPECT_FALSE(compiled("z").firstMatch("abc"));
}

TEST(Regex, OffsetsCountUTF8BytesInNonASCIIText) {
    // "Grüße, ü😀ü": ü takes two bytes, ß two, the emoji four.
    const std::string text = "Gr\u00FC\u00DFe, \u00FC\U0001F600\u00FC";
    const auto matches = compiled("\u00FC").allMatches(text);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].whole, (Range{2, 4}));
    EXPECT_EQ(matches[1].whole, (Range{9, 11}));
    EXPECT_EQ(matches[2].whole, (Range{15, 17}));

    const auto word = compiled("\\p{L}+$").firstMatch("1 \u65E5\u672C\u8A9E");
    ASSERT_TRUE(word);
    EXPECT_EQ(word->whole, (Range{2, 11}));
    const auto dot = compiled("^.$").firstMatch("\U0001F600");
    ASSERT_TRUE(dot); // one code point, not two UTF-16 units
    EXPECT_EQ(dot->whole, (Range{0, 4}));
}

TEST(Regex, HonoursItsOptions) {
    const struct {
        std::string_view pattern;
        unsigned options;
        std::string_view text;
        bool found;
    } cases[] = {
        {"hello", Regex::none, "Say HELLO", false},
        {"hello", Regex::caseInsensitive, "Say HELLO", true},
        {"(?i)hello", Regex::none, "Say HELLO", true},
        {"(?i:stra\u00DFe)", Regex::none, "STRASSE", true}, // full case folding
        {"a.b", Regex::none, "a\nb", false},
        {"a.b", Regex::dotMatchesNewlines, "a\nb", true},
        {"^b$", Regex::none, "a\nb\nc", false},
        {"^b$", Regex::multiline, "a\nb\nc", true},
        {"b$", Regex::none, "ab\n", true}, // "$" also matches before a final line break
        {"\\s*=\\s*", Regex::none, "width\u3000=\u00A0device-width", true},
    };
    for (const auto& [pattern, options, text, found] : cases)
        EXPECT_EQ(compiled(pattern, options).search(text), found) << pattern << " in " << text;
}

TEST(Regex, MatchesWholeOnlyWhenTheWholeTextMatches) {
    const Regex digits = compiled("[0-9]+");
    EXPECT_TRUE(digits.matchesWhole("2024"));
    EXPECT_FALSE(digits.matchesWhole("2024a"));
    EXPECT_TRUE(digits.search("2024a"));
    EXPECT_FALSE(digits.matchesWhole(""));
}

TEST(Regex, ListsMatchesUpToALimit) {
    const Regex digits = compiled("[0-9]+");
    EXPECT_EQ(digits.allMatches("1 22 333").size(), 3u);
    EXPECT_EQ(digits.allMatches("1 22 333", 2).size(), 2u);
    EXPECT_TRUE(digits.allMatches("none").empty());
    // Empty matches advance instead of repeating forever.
    const auto empty = compiled("x*").allMatches("ab");
    ASSERT_EQ(empty.size(), 3u);
    EXPECT_EQ(empty[2].whole, (Range{2, 2}));
}

TEST(Regex, ReplacesWithGroupReferences) {
    const struct {
        std::string_view pattern;
        std::string_view text;
        std::string_view replacement;
        std::string_view result;
    } cases[] = {
        {"([/\\\\]{2})[^/?#\\\\]*@", "https://u:p@example.com/a?next=https://x:y@other/", "$1",
         "https://example.com/a?next=https://other/"},
        {"\\s*=\\s*", "width = device-width,  initial-scale =1", "=",
         "width=device-width,  initial-scale=1"},
        {"(\\w+) (\\w+)", "h\u00E9llo w\u00F6rld", "$2 $1", "w\u00F6rld h\u00E9llo"},
        {"o", "foo", "\\$", "f$$"},
        {"q", "no match here", "x", "no match here"},
    };
    for (const auto& [pattern, text, replacement, result] : cases) {
        EXPECT_EQ(compiled(pattern).replaceAll(text, replacement), result) << pattern;
        EXPECT_EQ(compiled(pattern).tryReplaceAll(text, replacement), std::string(result));
    }
    // A reference to a group the pattern lacks is an error, not a silent success.
    EXPECT_FALSE(compiled("(a)").tryReplaceAll("a", "$2"));
    EXPECT_EQ(compiled("(a)").replaceAll("a", "$2"), "a");
}

// Catastrophic backtracking on a hostile subject is cut off by the time
// limit and counts as no match.
TEST(Regex, GivesUpOnCatastrophicBacktracking) {
    const std::string subject = std::string(5000, 'a') + "!";
    const Regex nested = compiled("(a+)+$");
    EXPECT_FALSE(nested.search(subject));
    EXPECT_FALSE(nested.firstMatch(subject));
    EXPECT_TRUE(nested.allMatches(subject).empty());
    EXPECT_FALSE(nested.tryReplaceAll(subject, "x"));
    EXPECT_EQ(nested.replaceAll(subject, "x"), subject);
    // The same pattern still works on a harmless subject.
    EXPECT_TRUE(nested.search("aaa"));
}

// The limit leaves room for ordinary work on a large page text.
TEST(Regex, FinishesOrdinaryScansOfALargeText) {
    std::string page;
    while (page.size() < 1'000'000)
        page += "Lorem ipsum dolor sit amet, 12.50 EUR, consectetur 4,5 stars. ";
    const std::size_t sentences = page.size() / 62;
    EXPECT_EQ(compiled("(\\w+)\\s+(\\w+)").allMatches(page).size(), sentences * 5);
    EXPECT_FALSE(compiled("\\s*=\\s*").search(page));
    const auto decoded = compiled("[0-9]+[.,]([0-9]+)").tryReplaceAll(page, "n$1");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), page.size() - sentences * 3); // "12.50" and "4,5" shrink
}

TEST(Regex, OneCompiledPatternServesManyThreads) {
    const Regex pattern = compiled("(?i)\\bcanonical\\b");
    std::vector<std::thread> threads;
    std::vector<int> misses(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                misses[t] += !pattern.search("<link rel=\"CANONICAL\" href=\"/\u00E9\">");
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(misses, std::vector<int>(4, 0));
}

} // namespace
} // namespace vantorel
