/*
 * Pins down two routes to the same page limit: clamped() forces a number into 0 to 10, while
 * decoding stored JSON keeps whatever integer it finds, so 25 survives a read.
 */
#include <VantorelCore/CrawlFacts/LinkGraphHeuristics.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

TEST(LinkGraphHeuristics, ClampedFromNumbers) {
    // Both bounds are tested with their neighbour outside, so -1 becomes 0 and 11 becomes 10, and
    // the extremes of the type end at the same bounds.
    const struct {
        std::int64_t value;
        std::int64_t kept;
    } cases[] = {
        {-1, 0},
        {0, 0},
        {1, 1},
        {10, 10},
        {11, 10},
        {std::numeric_limits<std::int64_t>::min(), 0},
        {std::numeric_limits<std::int64_t>::max(), 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkGraphHeuristics::clamped(c.value), c.kept) << c.value;
    EXPECT_EQ(LinkGraphHeuristics{}.maxSingleLinkFollowedPages, 1);
}

TEST(LinkGraphHeuristics, JSONForm) {
    EXPECT_EQ(writeJSON(LinkGraphHeuristics{3}.toJSON()), R"({"maxSingleLinkFollowedPages":3})");
    // A stored value is taken as it is, even outside the clamp range.
    EXPECT_EQ(decodeStoredJSON<LinkGraphHeuristics>(R"({"maxSingleLinkFollowedPages":25})"),
              LinkGraphHeuristics{25});
    // Decoding does not fall back to the default of 1 for an absent key, and it refuses a fraction
    // or a boolean instead of converting it.
    EXPECT_THROW(decodeStoredJSON<LinkGraphHeuristics>("{}"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<LinkGraphHeuristics>(R"({"maxSingleLinkFollowedPages":1.5})"),
                 DecodeError);
    EXPECT_THROW(decodeStoredJSON<LinkGraphHeuristics>(R"({"maxSingleLinkFollowedPages":true})"),
                 DecodeError);
}

} // namespace
} // namespace vantorel
