#include <VantorelCore/Text/Numbers.h>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace vantorel::Text {
namespace {

using namespace std::string_view_literals;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Same value and, for zeros, the same sign.
void expectSameDouble(std::optional<double> actual, std::optional<double> expected,
                      std::string_view text) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << text;
    if (!expected)
        return;
    if (std::isnan(*expected)) {
        EXPECT_TRUE(std::isnan(*actual)) << text;
        return;
    }
    EXPECT_EQ(*actual, *expected) << text;
    EXPECT_EQ(std::signbit(*actual), std::signbit(*expected)) << text;
}

TEST(Numbers, ParsesIntegersWithAnOptionalSign) {
    const struct {
        std::string_view text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"-0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"-+1", std::nullopt},
        {"--1", std::nullopt},
        {"++1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"1_000", std::nullopt},
        {"1,000", std::nullopt},
        {"\uFF11", std::nullopt}, // full-width digit one
        {"\u0661", std::nullopt}, // Arabic-Indic digit one
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseInteger(text), value) << text;
}

TEST(Numbers, ParsesPlainDecimalsStrictlyAndFinitely) {
    const struct {
        std::string_view text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1.0},
        {"-1.5", -1.5},
        {"+1e3", 1000.0},
        {"2.0", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"1.e2", 100.0},
        {"1E-2", 0.01},
        {"0.1", 0.1},
        {"120", 120.0},
        {"0000.25", 0.25},
        {"1e-400", 0.0}, // too small rounds to zero
        {"-1e-400", -0.0},
        {"4.9e-324", 4.9e-324},
        {"1e400", std::nullopt}, // too large is no number here
        {"-1e400", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {".e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1e1.5", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"+-1", std::nullopt},
        {"1px", std::nullopt},
        {"1\0"
         "0"sv,
         std::nullopt}, // an embedded NUL ends nothing
    };
    for (const auto& [text, value] : cases)
        expectSameDouble(parseDouble(text), value, text);
}

TEST(Numbers, ReadsEveryFloatingPointFormWhenAsked) {
    const struct {
        std::string_view text;
        std::optional<double> value;
    } cases[] = {
        {"28.375", 28.375},
        {"2837.5e-2", 28.375},
        {"0x1c.6", 28.375},
        {"0x1.c6p4", 28.375},
        {"-0X.8", -0.5},
        {"+0x10", 16.0},
        {"0x1P-2", 0.25},
        {"inf", infinity},
        {"INF", infinity},
        {"-Infinity", -infinity},
        {"+inf", infinity},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"-NaN", std::numeric_limits<double>::quiet_NaN()},
        {"nan(0x10)", std::numeric_limits<double>::quiet_NaN()},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"0.000000000000000000000000001e400", infinity}, // 1e373
        {"1000000e-330", 0.0},                           // 1e-324 rounds to zero
        {"-1e-400", -0.0},
        {"0x1p2000", infinity},
        {"0x1p-1100", 0.0},
        {"0x", std::nullopt},
        {"0xp3", std::nullopt},
        {"0x1p", std::nullopt},
        {"0x-1", std::nullopt},
        {"0x1g", std::nullopt},
        {"in", std::nullopt},
        {"infinit", std::nullopt},
        {"nan(", std::nullopt},
        {"--inf", std::nullopt},
        {" inf", std::nullopt},
        {"1 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        expectSameDouble(parseDoubleAnyForm(text), value, text);
}

TEST(Numbers, WritesIntegers) {
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(-42), "-42");
    EXPECT_EQ(integerText(1234567), "1234567");
    EXPECT_EQ(integerText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// Known texts of the conventional short form (Swift's Double.description).
TEST(Numbers, RoundsPercentagesExactlyWithHalvesAwayFromZero) {
    const struct {
        std::int64_t part;
        std::int64_t whole;
        std::int64_t percent;
    } cases[] = {
        {23, 40, 58},  // 57.5: in floating point 23.0 / 40 * 100 is 57.4999…
        {29, 200, 15}, // 14.5, likewise
        {5, 200, 3},   // 2.5
        {1, 8, 13},    // 12.5
        {1, 4, 25},
        {1, 5, 20},
        {1, 3, 33},
        {2, 3, 67},
        {0, 7, 0},
        {7, 7, 100},
        {3, 2, 150},
        {-1, 8, -13}, // halves away from zero on both sides
        {1, 0, 0},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), 100},
        {std::numeric_limits<std::int64_t>::max(), 1, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [part, whole, percent] : cases) {
        SCOPED_TRACE(integerText(part) + " of " + integerText(whole));
        EXPECT_EQ(roundedPercentage(part, whole), percent);
    }
}

TEST(Numbers, WritesDoublesInTheShortestConventionalForm) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.25, "0.25"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100000.0, "100000.0"},
        {123.456, "123.456"},
        {12345.678, "12345.678"},
        {0.001, "0.001"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000015, "1.5e-05"},
        {1e15, "1000000000000000.0"},
        {9007199254740992.0, "9007199254740992.0"}, // 2^53, still written out
        {9007199254740994.0, "9.007199254740994e+15"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {1e100, "1e+100"},
        {9223372036854775807.0, "9.223372036854776e+18"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {5e-324, "5e-324"},
        {infinity, "inf"},
        {-infinity, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(doubleText(value), text);
}

TEST(Numbers, WrittenDoublesReadBackExactly) {
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        const std::string text = doubleText(value);
        const auto back = parseDouble(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << text;
    }
}

} // namespace
} // namespace vantorel::Text
