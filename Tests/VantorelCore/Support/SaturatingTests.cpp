#include <VantorelCore/Support/Saturating.h>

#include <cmath>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

constexpr auto maxInt = std::numeric_limits<std::int64_t>::max();
constexpr auto minInt = std::numeric_limits<std::int64_t>::min();

TEST(Saturating, StopsAtTheLimitsInsteadOfOverflowing) {
    EXPECT_EQ(saturatingAdd<std::int64_t>(maxInt, 1), maxInt);
    EXPECT_EQ(saturatingAdd<std::int64_t>(minInt, -1), minInt);
    EXPECT_EQ(saturatingAdd<std::int64_t>(40, 2), 42);
    EXPECT_EQ(saturatingSubtract<std::int64_t>(minInt, 1), minInt);
    EXPECT_EQ(saturatingSubtract<std::uint64_t>(1, 2), 0u);
    EXPECT_EQ(saturatingMultiply<std::int64_t>(maxInt / 2, 3), maxInt);
    EXPECT_EQ(saturatingMultiply<std::int64_t>(maxInt / 2, -3), minInt);
    EXPECT_FALSE(checkedAdd<std::int64_t>(maxInt, 1));
    EXPECT_EQ(checkedMultiply<std::int64_t>(6, 7), 42);
}

TEST(Saturating, ClampsConversions) {
    EXPECT_EQ(clampedCast<std::int32_t>(std::int64_t{1} << 40),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(clampedCast<std::uint8_t>(-5), 0);
    EXPECT_EQ(clampedInt64(1e300), maxInt);
    EXPECT_EQ(clampedInt64(-1e300), minInt);
    EXPECT_EQ(clampedInt64(std::nan("")), 0);
    EXPECT_EQ(clampedInt64(12.9), 12);
}

} // namespace
} // namespace vantorel
