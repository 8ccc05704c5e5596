#include <VantorelCore/HTTPFacts/RateLimitPolicy.h>
#include <VantorelCore/HTTPFacts/RetryAfter.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// 1994-11-06 08:49:37 UTC, the instant of RFC 9110's example dates.
const Date exampleInstant = Date(784111777s);

TEST(RetryAfterHTTPDate, ReadsTheThreeFormsOfRFC9110) {
    for (const char* text : {
             "Sun, 06 Nov 1994 08:49:37 GMT",  // IMF-fixdate
             "Sunday, 06-Nov-94 08:49:37 GMT", // obsolete RFC 850 form, two-digit year
             "Sun Nov  6 08:49:37 1994",       // asctime, day padded with a space
             "Sun Nov 6 08:49:37 1994",
             "Sun,  06 Nov 1994 08:49:37 GMT",
         }) {
        EXPECT_EQ(RetryAfter::parseHTTPDate(text), exampleInstant) << text;
    }
}

TEST(RetryAfterHTTPDate, RefusesOtherTexts) {
    for (const char* text : {
             "",
             "Sun, 06 Nov 1994 08:49:37 UTC",
             "Sun, 06 Nov 1994 08:49:37 +0000",
             "Sun, 06 Nov 1994 08:49:37",    // the zone name is required
             "Sun, 06 Nov 1994 08:49:37 GM", // and must be whole
             "Sun, 06 Nov 1994 08:49:37 GMT trailing",
             "Sun, 31 Feb 1994 08:49:37 GMT", // no such day
             "Sun, 06 Nov 1994 25:49:37 GMT",
             "Sun, 06 Nov 1994 08:49 GMT",
             "Sun Nov  6 08:49:37 1994 GMT",
             "1994-11-06T08:49:37Z",
             "120",
         }) {
        EXPECT_EQ(RetryAfter::parseHTTPDate(text), std::nullopt) << text;
    }
}

TEST(RetryAfterDelay, ReadsSecondsAndDates) {
    const Date now = exampleInstant - 60s;
    struct Case {
        std::string_view value;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"120", 120.0},
        {" \t120\t ", 120.0},
        {"\u00A0"
         "5\u2003",
         5.0}, // other space separators trim too
        {"0", 0.0},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 60.0},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 60.0},
        {"Sun Nov  6 08:49:37 1994", 60.0},
        {"Sun,   06 Nov 1994   08:49:37 GMT", 60.0},
        {"Sun, 06 Nov 1994 08:47:37 GMT", 0.0}, // in the past
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"\n120", std::nullopt}, // line breaks are not trimmed
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1.5", std::nullopt},
        {"5s", std::nullopt},
        {"\u0661\u0662\u0660", std::nullopt}, // Arabic-Indic digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RetryAfter::delay(c.value, now), c.expected);
    }
}

TEST(RetryAfterDelay, HugeDigitStringsStayFinite) {
    const std::string hundreds(400, '9');
    const auto delay = RetryAfter::delay(hundreds, exampleInstant);
    ASSERT_TRUE(delay);
    EXPECT_EQ(*delay, std::numeric_limits<double>::max());
    EXPECT_EQ(RetryAfter::describe(hundreds, exampleInstant),
              "Retry-After: " + hundreds + " (far in the future)");
    EXPECT_EQ(RetryAfter::delay("12345678901234567890123", exampleInstant), 1.2345678901234568e22);
}

TEST(RetryAfterDescribe, KeepsTheValueAsReceived) {
    const Date now = exampleInstant + 10s;
    EXPECT_EQ(RetryAfter::describe("120", now), "Retry-After: 120 (about 2 minutes)");
    EXPECT_EQ(RetryAfter::describe(" 45 ", now), "Retry-After:  45  (45 s)");
    EXPECT_EQ(RetryAfter::describe("Sun, 06 Nov 1994 08:49:37 GMT", now),
              "Retry-After: Sun, 06 Nov 1994 08:49:37 GMT (0 s)");
    EXPECT_EQ(RetryAfter::describe("soon", now),
              "Retry-After: soon (not a valid delay or HTTP date)");
    EXPECT_EQ(RetryAfter::describe("-5", now), "Retry-After: -5 (not a valid delay or HTTP date)");
}

TEST(RetryAfterDurationText, Boundaries) {
    struct Case {
        double seconds;
        std::string_view expected;
    };
    const Case cases[] = {
        {0, "0 s"},
        {0.4, "0 s"},
        {45, "45 s"},
        {119.4, "119 s"},
        {119.5, "about 2 minutes"},
        {120, "about 2 minutes"},
        {179, "about 2 minutes"},
        {180, "about 3 minutes"},
        {7'199, "about 119 minutes"},
        {7'200, "about 2 hours"},
        {172'799, "about 47 hours"},
        {172'800, "about 2 days"},
        {999'999'999, "about 11574 days"},
        {1'000'000'000, "far in the future"},
        {std::numeric_limits<double>::infinity(), "far in the future"},
        {-3, "0 s"},
        {std::numeric_limits<double>::quiet_NaN(), "0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(RetryAfter::durationText(c.seconds), c.expected);
    }
}

TEST(RateLimitPolicy, DefaultsAndFallbackWaits) {
    const RateLimitPolicy policy;
    EXPECT_EQ(policy, (RateLimitPolicy{2, 30, {1, 2}, 10}));
    EXPECT_EQ(policy.fallbackDelay(0), 1);
    EXPECT_EQ(policy.fallbackDelay(1), 2);
    EXPECT_EQ(policy.fallbackDelay(7), 2);
    EXPECT_EQ((RateLimitPolicy{.fallbackDelays = {}}).fallbackDelay(0), 1);

    EXPECT_EQ(policy.wantedWait("7", exampleInstant, 0), 7);
    EXPECT_EQ(policy.wantedWait("later", exampleInstant, 1), 2);
    EXPECT_EQ(policy.wantedWait(std::nullopt, exampleInstant, 0), 1);
}

} // namespace
} // namespace vantorel
