#include <VantorelCore/Text/NumberText.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

TEST(NumberText, GroupsDigitsInThrees) {
    struct Case {
        std::int64_t value;
        std::string_view grouped;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {-999, "-999"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupedNumberText(c.value), c.grouped) << c.value;
}

TEST(NumberText, ByteCounts) {
    EXPECT_EQ(byteCountText(1), "1 byte");
    EXPECT_EQ(byteCountText(0), "0 bytes");
    EXPECT_EQ(byteCountText(-1), "-1 bytes");
    EXPECT_EQ(byteCountText(5'242'880), "5,242,880 bytes");
}

} // namespace
} // namespace vantorel
