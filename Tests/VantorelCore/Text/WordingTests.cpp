#include <VantorelCore/Text/Wording.h>

#include <gtest/gtest.h>
#include <vector>

namespace vantorel::Text {
namespace {

TEST(Wording, OneIsSingularEveryOtherCountPlural) {
    EXPECT_EQ(countedText(1, "page", "pages"), "1 page");
    EXPECT_EQ(countedText(0, "page", "pages"), "0 pages");
    EXPECT_EQ(countedText(2, "entry", "entries"), "2 entries");
    EXPECT_EQ(countedText(-1, "page", "pages"), "-1 pages");
    EXPECT_EQ(pluralized(1, "", "s"), "");
    EXPECT_EQ(pluralized(21, "", "s"), "s");
}

TEST(Wording, JoinsTheFirstEntriesAndCountsTheRest) {
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    const struct {
        std::vector<std::string> entries;
        std::int64_t shown;
        std::string_view separator;
        std::string_view restSeparator;
        std::string_view expected;
    } cases[] = {
        {five, 3, ", ", " and ", "a, b, c and 2 more"},
        {five, 5, ", ", " and ", "a, b, c, d, e"},
        {five, 9, ", ", " and ", "a, b, c, d, e"},
        {{"a", "b", "c", "d"}, 3, ", ", " and ", "a, b, c and 1 more"}, // "more" stays
        {five, 2, "; ", "; and ", "a; b; and 3 more"},
        {five, 0, ", ", " and ", " and 5 more"}, // nothing named: only the rest
        {five, -4, ", ", " and ", " and 5 more"},
        {{}, 3, ", ", " and ", ""},
    };
    for (const auto& [entries, shown, separator, restSeparator, expected] : cases) {
        SCOPED_TRACE(std::string(expected));
        EXPECT_EQ(joinedWithRest(entries, shown, separator, restSeparator), expected);
    }
}

TEST(Wording, CountsTheRestOfAListGivenByItsFirstEntries) {
    const std::vector<std::string> first = {"a", "b", "c"};
    EXPECT_EQ(joinedWithRest(first, 3, 10000), "a, b, c and 9997 more");
    EXPECT_EQ(joinedWithRest(first, 2, 3), "a, b and 1 more");
    EXPECT_EQ(joinedWithRest(first, 3, 3), "a, b, c");
    // A total below the entries at hand counts those.
    EXPECT_EQ(joinedWithRest(first, 1, 0), "a and 2 more");
}

TEST(Wording, QuotesValuesCutWithinTheirLimit) {
    const std::string sixty(60, 'x');
    const std::string sixtyOne(61, 'x');
    EXPECT_EQ(quoted(sixty, 60), "\"" + sixty + "\"");
    EXPECT_EQ(quoted(sixtyOne, 60), "\"" + std::string(59, 'x') + "\u2026\"");
    // Characters are user-perceived: a flag and an accented letter count once each.
    EXPECT_EQ(quoted("\U0001F1E9\U0001F1EA"
                     "e\u0301xyz",
                     3),
              "\"\U0001F1E9\U0001F1EA"
              "e\u0301\u2026\"");
    EXPECT_EQ(quoted("", 60), "\"\"");

    const std::vector<std::string> values = {"en-GB", sixtyOne, "de", "fr"};
    EXPECT_EQ(quotedList(values, 3, 60),
              "\"en-GB\", \"" + std::string(59, 'x') + "\u2026\", \"de\" and 1 more");
    EXPECT_EQ(quotedList(values, 4, 60).find(" more"), std::string::npos);
    EXPECT_EQ(quotedList({}, 3, 60), "");
}

} // namespace
} // namespace vantorel::Text
