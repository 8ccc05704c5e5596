#include <Tests/Support/SourcePaths.h>
#include <Tests/VantorelCore/Text/UnicodeDataFiles.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/UTF8.h>

#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <thread>

namespace vantorel::Text {
namespace {

// One line of GraphemeBreakTest.txt: the text split into its clusters.
struct BreakCase {
    std::string line;
    std::vector<std::string> clusters;

    std::string text() const {
        return std::accumulate(clusters.begin(), clusters.end(), std::string());
    }
};

std::vector<BreakCase> graphemeBreakCases() {
    std::vector<BreakCase> cases;
    std::istringstream lines(
        testing::readFile(testing::unicodeDataFile("auxiliary/GraphemeBreakTest.txt")));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string data = line.substr(0, line.find('#'));
        std::istringstream tokens(data);
        BreakCase breakCase{data, {}};
        std::string token;
        std::string cluster;
        while (tokens >> token) {
            if (token == "\u00F7") { // break
                if (!cluster.empty())
                    breakCase.clusters.push_back(cluster);
                cluster.clear();
            } else if (token != "\u00D7") { // a code point; "×" means no break
                cluster += testing::utf8FromCodePoints(token);
            }
        }
        if (!breakCase.clusters.empty())
            cases.push_back(std::move(breakCase));
    }
    return cases;
}

std::vector<std::string> clustersOf(std::string_view text) {
    std::vector<std::string> clusters;
    forEachGrapheme(text, [&](std::string_view cluster) {
        clusters.emplace_back(cluster);
        return true;
    });
    return clusters;
}

std::string joined(const std::vector<std::string>& clusters, std::size_t count) {
    return std::accumulate(clusters.begin(), clusters.begin() + static_cast<std::ptrdiff_t>(count),
                           std::string());
}

TEST(Graphemes, ReferenceDataIsUnicode15) {
    EXPECT_EQ(testing::unicodeDataHeader("auxiliary/GraphemeBreakTest.txt"),
              "# GraphemeBreakTest-15.0.0.txt");
}

TEST(Graphemes, SplitCountAndCutEveryReferenceCase) {
    const auto cases = graphemeBreakCases();
    ASSERT_GT(cases.size(), 600u);
    for (const auto& breakCase : cases) {
        SCOPED_TRACE(breakCase.line);
        const std::string text = breakCase.text();
        const auto& clusters = breakCase.clusters;
        const auto count = static_cast<std::int64_t>(clusters.size());

        EXPECT_EQ(clustersOf(text), clusters);
        EXPECT_EQ(graphemeCount(text), count);
        for (std::size_t k = 0; k <= clusters.size() + 1; ++k)
            EXPECT_EQ(graphemePrefix(text, static_cast<std::int64_t>(k)),
                      joined(clusters, std::min(k, clusters.size())));

        // Every byte limit keeps the whole clusters that fit.
        std::size_t fitting = 0;
        for (std::size_t bytes = 0; bytes <= text.size(); ++bytes) {
            while (fitting < clusters.size() && joined(clusters, fitting + 1).size() <= bytes)
                ++fitting;
            EXPECT_EQ(cutToUTF8Bytes(text, bytes), joined(clusters, fitting)) << bytes;
        }

        EXPECT_EQ(cutWithinLimit(text, count), text);
        EXPECT_EQ(cutAddingEllipsis(text, count), text);
        if (count > 1) {
            EXPECT_EQ(cutWithinLimit(text, count - 1),
                      joined(clusters, clusters.size() - 2) + std::string(ellipsis));
            EXPECT_EQ(cutAddingEllipsis(text, count - 1),
                      joined(clusters, clusters.size() - 1) + std::string(ellipsis));
        }
    }
}

// All cases in one text, each followed by a control character (which always
// stands alone): the ASCII runs and the stretches that need ICU alternate,
// and every stretch must start and end on the reference boundaries.
TEST(Graphemes, SplitAllReferenceCasesAsOneText) {
    std::string text;
    std::vector<std::string> expected;
    for (const auto& breakCase : graphemeBreakCases()) {
        text += breakCase.text() + "\x01";
        expected.insert(expected.end(), breakCase.clusters.begin(), breakCase.clusters.end());
        expected.emplace_back("\x01");
    }
    EXPECT_EQ(clustersOf(text), expected);
    EXPECT_EQ(graphemeCount(text), static_cast<std::int64_t>(expected.size()));
}

TEST(Graphemes, CountsWhatReadersSeeAsOneCharacter) {
    const struct {
        std::string_view text;
        std::int64_t count;
    } cases[] = {
        {"", 0},
        {"plain ascii", 11},
        {"a\r\nb", 3},                                     // CR LF is one character
        {"\n\r", 2},                                       // LF CR is not
        {"e\u0301", 1},                                    // ASCII letter and combining acute
        {"abc\r\ne\u0301x", 6},                            // ASCII runs around a mark
        {"ab\r\n\u0301", 4},                               // a mark after CR LF stands alone
        {"Cre\u0300me bru\u0302le\u0301e", 12},            // decomposed accents
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1}, // a ZWJ family
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 2},   // two flags
        {"1\uFE0F\u20E3", 1},                              // keycap
        {"\u0600"
         "1",
         1},                                         // a prepended mark joins the digit
        {"\u1100\u1161\u11A8", 1},                   // Hangul jamo of one syllable
        {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", 4}, // Thai
        {"\u65E5\u672C\u8A9E", 3},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(graphemeCount(text), count) << text;
}

TEST(Graphemes, CutsNeverSplitACharacter) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 18 bytes
    EXPECT_EQ(cutToUTF8Bytes("a" + family, 18), "a");
    EXPECT_EQ(cutToUTF8Bytes("a" + family, 19), "a" + family);
    EXPECT_EQ(cutToUTF8Bytes("caf\u00E9", 4), "caf");  // the limit falls inside é
    EXPECT_EQ(cutToUTF8Bytes("cafe\u0301", 5), "caf"); // e with its accent is one character
    EXPECT_EQ(cutToUTF8Bytes("a\r\n", 2), "a");
    EXPECT_EQ(cutToUTF8Bytes("anything", 0), "");

    EXPECT_EQ(cutWithinLimit("Hello, world", 5), "Hell\u2026");
    EXPECT_EQ(cutWithinLimit("Hello", 5), "Hello");
    EXPECT_EQ(cutWithinLimit("Hello", 1), "\u2026");
    EXPECT_EQ(cutWithinLimit("Hello", 0), "");
    EXPECT_EQ(cutWithinLimit("", 0), "");
    EXPECT_EQ(cutAddingEllipsis("Hello", 3), "Hel\u2026");
    EXPECT_EQ(cutAddingEllipsis("Hello", 0), "\u2026");
    EXPECT_EQ(cutAddingEllipsis("", 0), "");
    EXPECT_EQ(cutAddingEllipsis("e\u0301e\u0301e\u0301", 2), "e\u0301e\u0301\u2026");
    EXPECT_EQ(graphemePrefix("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 1),
              "\U0001F1E9\U0001F1EA");
    EXPECT_EQ(graphemePrefix("abc", -1), "");
}

TEST(Graphemes, CutOfALongTextAtAByteLimitKeepsWholeCharacters) {
    std::string text;
    while (text.size() < 100'000)
        text += "\u65E5\u672C e\u0301 \U0001F1E9\U0001F1EA ";
    for (std::size_t limit : {16'384u, 16'385u, 16'386u, 16'387u, 50'001u}) {
        const std::string cut = cutToUTF8Bytes(text, limit);
        EXPECT_LE(cut.size(), limit);
        EXPECT_GT(cut.size() + 8, limit); // no character here is longer than 8 bytes
        EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
        EXPECT_EQ(graphemeCount(cut) + graphemeCount(std::string_view(text).substr(cut.size())),
                  graphemeCount(text));
    }
}

TEST(Graphemes, BodyMayUseTheHelpersWhileTheWalkGoesOn) {
    std::vector<std::string> outer;
    std::int64_t innerCounts = 0;
    forEachGrapheme("\u00E9t\u00E9 \U0001F1E9\U0001F1EA", [&](std::string_view cluster) {
        outer.emplace_back(cluster);
        innerCounts += graphemeCount("e\u0301\U0001F468\u200D\U0001F469");
        return true;
    });
    EXPECT_EQ(outer,
              (std::vector<std::string>{"\u00E9", "t", "\u00E9", " ", "\U0001F1E9\U0001F1EA"}));
    EXPECT_EQ(innerCounts, 10);
}

TEST(Graphemes, WalkStopsWhenTheBodySays) {
    std::vector<std::string> seen;
    forEachGrapheme("ab\u00E9cd", [&](std::string_view cluster) {
        seen.emplace_back(cluster);
        return seen.size() < 3;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "\u00E9"}));
}

TEST(Graphemes, ThreadsCountAtTheSameTime) {
    const std::string text = "\u65E5\u672C\u8A9E e\u0301 \U0001F468\u200D\U0001F469 abc\r\n";
    const std::int64_t expected = graphemeCount(text);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
                mismatches[t] += graphemeCount(text) != expected;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
} // namespace vantorel::Text
