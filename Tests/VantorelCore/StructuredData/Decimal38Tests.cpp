#include <VantorelCore/StructuredData/Decimal38.h>

#include <gtest/gtest.h>
#include <unordered_set>

namespace vantorel {
namespace {

Decimal38 decimal(std::string_view text) {
    const auto value = Decimal38::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Decimal38());
}

TEST(Decimal38, ReadsAndWritesPlainDecimals) {
    struct Case {
        std::string_view text;
        std::string written;
    };
    const Case cases[] = {
        {"5", "5"},
        {"12.50", "12.5"},
        {"+4.5", "4.5"},
        {"-0.25", "-0.25"},
        {".5", "0.5"},
        {"1e3", "1000"},
        {"2.5E-3", "0.0025"},
        {"-0", "0"},
        {"000120", "120"},
        {"0.000", "0"},
        {"1e127", "1" + std::string(127, '0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimal(c.text).text(), c.written) << c.text;
}

TEST(Decimal38, RefusesWhatItCannotHold) {
    for (std::string_view text :
         {"", ".", "1e", "1.2.3", "1,5", " 1", "1e200", "1e-200", "abc", "1e99999999999999999999"})
        EXPECT_FALSE(Decimal38::parse(text)) << text;
    // Zero fits whatever its exponent.
    EXPECT_EQ(decimal("0e999"), decimal("0"));
}

TEST(Decimal38, KeepsThirtyEightSignificantDigits) {
    const std::string digits38(38, '9');
    EXPECT_EQ(decimal(digits38).text(), digits38);
    // The 39th digit is dropped, not rounded.
    EXPECT_EQ(decimal(digits38 + "9"), decimal(digits38 + "0"));
    EXPECT_EQ(decimal("0." + digits38 + "9"), decimal("0." + digits38));
    EXPECT_NE(decimal("1." + std::string(36, '0') + "1"), decimal("1"));
}

TEST(Decimal38, ComparesByValue) {
    EXPECT_EQ(decimal("12.50"), decimal("12.5"));
    EXPECT_EQ(decimal("1.2e1"), decimal("12"));
    EXPECT_EQ(decimal("-0"), decimal("0"));
    EXPECT_LT(decimal("4.5"), decimal("5"));
    EXPECT_LT(decimal("-5"), decimal("-4.5"));
    EXPECT_LT(decimal("-1"), decimal("0"));
    EXPECT_LT(decimal("0.1"), decimal("0.10000000000000000000001"));
    EXPECT_GT(decimal("100"), decimal("99.999"));
    EXPECT_GT(decimal("1e20"), decimal("99999999999999999999"));

    const std::unordered_set<Decimal38, Decimal38Hash> set{decimal("12.5"), decimal("1000")};
    EXPECT_TRUE(set.contains(decimal("12.500")));
    EXPECT_TRUE(set.contains(decimal("1e3")));
    EXPECT_FALSE(set.contains(decimal("125")));
}

} // namespace
} // namespace vantorel
