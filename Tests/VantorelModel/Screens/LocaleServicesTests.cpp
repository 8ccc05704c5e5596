/*
 * Checks how LocaleServices formats and parses numbers, writes dates and orders strings, mostly
 * through tables of cases run under a named locale. Tests whose text depends on the time pass a
 * time zone together with a fixed moment or a clock, so the machine's own zone and time don't
 * enter into them. Relative dates are tested as a pair: the text itself, and the moment at which
 * it stops being right, found by writing the text again around that moment. The ordering tests set
 * the localized order, which ignores case and reads digits as numbers, against the plain code
 * point order.
 */
#include <VantorelModel/Screens/LocaleServices.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// 2025-03-05 15:04:00 UTC.
const Date fixedNow = Date(std::chrono::sys_days(std::chrono::year(2025) / 3 / 5) + 15h + 4min);

TEST(LocaleServices, IntegersGroupedAndPlain) {
    struct Case {
        const char* locale;
        std::int64_t value;
        const char* grouped;
        const char* plain;
    };
    for (const Case& c : {
             // INT64_MAX shows that the digits come from the integer itself: passed through a
             // double it would round to 9223372036854775808 and the last digit would be wrong.
             Case{"en_US", 12345, "12,345", "12345"},
             Case{"en_US", 0, "0", "0"},
             Case{"en_US", -1234567, "-1,234,567", "-1234567"},
             Case{"en_US", 999, "999", "999"},
             Case{"en_US", INT64_MAX, "9,223,372,036,854,775,807", "9223372036854775807"},
             Case{"de_DE", 12345, "12.345", "12345"},
             Case{"de_DE", 1000000, "1.000.000", "1000000"},
         }) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.grouped);
        const LocaleServices locale(c.locale);
        EXPECT_EQ(locale.groupedInteger(c.value), c.grouped);
        EXPECT_EQ(locale.plainInteger(c.value), c.plain);
    }
}

TEST(LocaleServices, CountsTakeTheWordOfTheirNumber) {
    struct Case {
        const char* locale;
        std::int64_t count;
        const char* text;
    };
    for (const Case& c : {
             // The word follows the signed number: 1 takes the singular, while 0, -1 and 1001 take
             // the plural. Both words come from the caller, so de_DE changes just the separator,
             // and 1234 gives "1.234 pages".
             Case{"en_US", 1, "1 page"},
             Case{"en_US", 0, "0 pages"},
             Case{"en_US", 2, "2 pages"},
             Case{"en_US", -1, "-1 pages"},
             Case{"en_US", 1001, "1,001 pages"},
             Case{"de_DE", 1234, "1.234 pages"},
         }) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        EXPECT_EQ(LocaleServices(c.locale).groupedCount(c.count, "page", "pages"), c.text);
    }
}

TEST(LocaleServices, ParsesWholeNumbersOnly) {
    struct Case {
        const char* locale;
        const char* text;
        std::optional<std::int64_t> expected;
    };
    for (const Case& c : {
             // The locale decides what a mark means: "12.345" is 12345 in de_DE, where the dot
             // groups digits, but "1.5" is refused in en_US, where it starts a fraction. Spaces
             // and tabs around the number are dropped, while a single trailing letter refuses the
             // whole text instead of giving the digits before it. Twenty nines don't fit in 64
             // bits, and the result is nullopt, not a clamped or wrapped number.
             Case{"en_US", "12,345", 12345},
             Case{"en_US", "12345", 12345},
             Case{"en_US", " 42\t", 42},
             Case{"en_US", "-5", -5},
             Case{"en_US", "0", 0},
             Case{"en_US", "1.5", std::nullopt},
             Case{"en_US", "12abc", std::nullopt},
             Case{"en_US", "abc", std::nullopt},
             Case{"en_US", "", std::nullopt},
             Case{"en_US", "   ", std::nullopt},
             Case{"en_US", "99999999999999999999", std::nullopt},
             Case{"de_DE", "12.345", 12345},
             Case{"de_DE", "1,5", std::nullopt},
         }) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        EXPECT_EQ(LocaleServices(c.locale).parseInteger(c.text), c.expected);
    }
}

TEST(LocaleServices, AbbreviatedDateAndShortTime) {
    // CLDR puts a narrow no-break space (U+202F) before the English day period.
    EXPECT_EQ(LocaleServices("en_US", std::nullopt, "UTC").dateTime(fixedNow),
              "Mar 5, 2025, 3:04\u202FPM");
    EXPECT_EQ(LocaleServices("de_DE", std::nullopt, "UTC").dateTime(fixedNow), "05.03.2025, 15:04");
    // Berlin is one hour ahead of UTC in early March, so 15:04 UTC reads as 4:04 PM. The nullopt
    // leaves the current time unfixed, which doesn't matter here because dateTime writes the
    // moment it is handed.
    EXPECT_EQ(LocaleServices("en_US", std::nullopt, "Europe/Berlin").dateTime(fixedNow),
              "Mar 5, 2025, 4:04\u202FPM");
}

TEST(LocaleServices, RelativeDatesUseTheLargestUnitAndNamedForms) {
    struct Case {
        Date date;
        const char* expected;
    };
    const LocaleServices locale("en_US", fixedNow, "UTC");
    for (const Case& c : {
             // Counts are cut, not rounded: 5 minutes 20 seconds reads as 5 minutes. Each larger
             // unit takes over once one whole unit has passed, so 23 hours still counts hours
             // while 24 hours is "yesterday", and 8 days is one whole week, "last week". February
             // 5, 2024 lies 13 months back, which is one full year, and January 1, 2022 lies three
             // full years back.
             Case{fixedNow, "now"},
             Case{fixedNow - 30s, "30 seconds ago"},
             Case{fixedNow - 5min - 20s, "5 minutes ago"},
             Case{fixedNow - 3h, "3 hours ago"},
             Case{fixedNow - 23h, "23 hours ago"},
             Case{fixedNow - 24h, "yesterday"},
             Case{fixedNow - 3 * 24h, "3 days ago"},
             Case{fixedNow - 8 * 24h, "last week"},
             Case{fixedNow - 14 * 24h, "2 weeks ago"},
             Case{Date(std::chrono::sys_days(std::chrono::year(2024) / 2 / 5) + 15h + 4min),
                  "last year"},
             Case{Date(std::chrono::sys_days(std::chrono::year(2022) / 1 / 1)), "3 years ago"},
             Case{fixedNow + 24h, "tomorrow"},
             Case{fixedNow + 2 * 24h, "in 2 days"},
         }) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(locale.relativeDate(c.date), c.expected);
    }
    // The named form comes from the locale too: a day back is "gestern", not a count of days.
    EXPECT_EQ(LocaleServices("de_DE", fixedNow, "UTC").relativeDate(fixedNow - 24h), "gestern");
}

// When a shown relative date must be drawn again: the first moment its text
// changes, neither later (a stale "4 seconds ago") nor earlier than needed.
TEST(LocaleServices, ARelativeDateChangesWhenItsCountOrUnitMovesOn) {
    struct Case {
        const char* name;
        std::chrono::microseconds age; // negative: in the future
        std::chrono::microseconds changesIn;
    };
    for (const Case& c : {
             // A past date changes when its age reaches the next whole unit: 5 minutes 20 seconds
             // needs 40 s to reach 6 minutes. A future date changes as soon as it drops below its
             // whole count, hence the extra microsecond: at exactly 48 hours ahead it is "in 2
             // days", and 1 us later less than two days remain. With 90 minutes left the count is
             // one whole hour, which holds until 60 minutes remain, so the text changes after 30
             // minutes and 1 us.
             Case{"now", 0s, 1s},
             Case{"30 seconds ago", 30s, 1s},
             Case{"30.5 seconds ago", 30s + 500ms, 500ms},
             Case{"59 seconds ago", 59s, 1s},
             Case{"5 minutes 20 seconds ago", 5min + 20s, 40s},
             Case{"3 hours ago", 3h, 1h},
             Case{"23 hours 30 minutes ago", 23h + 30min, 30min},
             Case{"yesterday", 24h, 24h},
             Case{"6 days ago", 6 * 24h, 24h},
             Case{"in 2 days", -2 * 24h, 1us},
             Case{"in 90 minutes", -90min, 30min + 1us},
         }) {
        SCOPED_TRACE(c.name);
        const Date date = fixedNow - c.age;
        const Date change = LocaleServices("en_US", fixedNow, "UTC").relativeDateChange(date);
        EXPECT_EQ(change - fixedNow, c.changesIn);
        const std::string shown = LocaleServices("en_US", fixedNow, "UTC").relativeDate(date);
        // One microsecond before the change the text must still be the same, and at the change it
        // must differ. Together the two checks catch an answer that is too early as well as one
        // that is too late.
        EXPECT_EQ(LocaleServices("en_US", change - 1us, "UTC").relativeDate(date), shown);
        EXPECT_NE(LocaleServices("en_US", change, "UTC").relativeDate(date), shown);
    }
    // A month is no number of weeks: from January 31, "4 weeks ago" lasts
    // until March 1 turns it into "last month", before a fifth week passes.
    using std::chrono::sys_days;
    using std::chrono::year;
    const Date january = Date(sys_days(year(2025) / 1 / 31));
    // From January 31 to noon on February 28 is 28.5 days, four whole weeks. A fifth would be
    // complete on March 7, so a change computed from weeks alone would come six days too late.
    const LocaleServices february("en_US", Date(sys_days(year(2025) / 2 / 28) + 12h), "UTC");
    EXPECT_EQ(february.relativeDate(january), "4 weeks ago");
    const Date march = Date(sys_days(year(2025) / 3 / 1));
    EXPECT_EQ(february.relativeDateChange(january), march);
    EXPECT_EQ(LocaleServices("en_US", march, "UTC").relativeDate(january), "last month");
}

// A clock given: "now" follows it.
TEST(LocaleServices, NowFollowsAGivenClock) {
    struct MovingClock : Clock {
        Date now() const override { return at; }
        Date at = fixedNow;
    };
    const auto clock = std::make_shared<MovingClock>();
    const LocaleServices locale("en_US", clock, "UTC");
    EXPECT_EQ(locale.relativeDate(fixedNow - 5min), "5 minutes ago");
    // The test and the LocaleServices share the clock, so moving it needs no new object. The date
    // is now 2 hours 5 minutes old and reads as "2 hours ago".
    clock->at += 2h;
    EXPECT_EQ(locale.now(), fixedNow + 2h);
    EXPECT_EQ(locale.relativeDate(fixedNow - 5min), "2 hours ago");
}

TEST(LocaleServices, NowIsFixedOnlyWhenGiven) {
    EXPECT_EQ(LocaleServices("en_US", fixedNow).now(), fixedNow);
    const auto before = std::chrono::system_clock::now();
    const Date live = LocaleServices("en_US").now();
    // The earlier reading is cut to microseconds, because its finer remainder could otherwise make
    // it larger than a live time taken within the same microsecond.
    EXPECT_GE(live, std::chrono::time_point_cast<std::chrono::microseconds>(before));
}

TEST(LocaleServices, LocalizedComparisonIsNumericAndIgnoresCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const LocaleServices locale("en_US");
    for (const Case& c : {
             // Runs of digits compare by value, so 2 comes before 10. Case makes no difference,
             // but accents do, and an é gives the same result whether it is one code point or an e
             // with a combining accent.
             Case{"a2", "a10", -1},
             Case{"Page 9", "page 10", -1},
             Case{"apple", "Apple", 0},
             Case{"resume", "résumé", -1},
             Case{"b", "A", 1},
             Case{"e\u0301", "\u00E9", 0},
         }) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // Just the sign is compared, so the size of a nonzero result is left open.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(locale.compareLocalized(c.a, c.b)), c.sign);
        // Sort keys have to give the same order as the direct comparison, or a list sorted by
        // stored keys would differ from one sorted by compareLocalized.
        EXPECT_EQ(sign(locale.localizedSortKey(c.a).compare(locale.localizedSortKey(c.b))), c.sign);
    }
}

TEST(LocaleServices, LocalizedTiesKeepTheirOrderInAStableSort) {
    const LocaleServices locale("en_US");
    std::vector<std::string> titles{"Beta", "alpha", "Item 10", "Alpha", "item 2"};
    // "alpha" and "Alpha" compare as equal, so their order comes from the input, where "alpha"
    // stands first. std::sort would be free to swap them.
    std::stable_sort(titles.begin(), titles.end(), [&](const std::string& a, const std::string& b) {
        return locale.compareLocalized(a, b) < 0;
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"alpha", "Alpha", "Beta", "item 2", "Item 10"}));
}

TEST(LocaleServices, CodePointOrderOfCanonicalForms) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Unlike the localized order, "B" (0x42) comes before "a" (0x61), and "a10" before "a2"
    // because the digit 1 is less than 2. Results are compared exactly here, so they have to be
    // -1, 0 or 1, and swapping the arguments has to flip the sign.
    for (const Case& c : {
             // Canonically equivalent: e with a combining acute and the precomposed é.
             Case{"caf\x65\xCC\x81", "caf\xC3\xA9", 0},
             Case{"B", "a", -1},
             Case{"a10", "a2", -1},
             // U+1F600 after U+FF5E: UTF-16 code units (D83D < FF5E) would say the opposite.
             Case{"\xF0\x9F\x98\x80", "\xEF\xBD\x9E", 1},
             Case{"", "a", -1},
         }) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(LocaleServices::compareCodePoints(c.a, c.b), c.expected);
        EXPECT_EQ(LocaleServices::compareCodePoints(c.b, c.a), -c.expected);
    }
}

} // namespace
} // namespace vantorel
