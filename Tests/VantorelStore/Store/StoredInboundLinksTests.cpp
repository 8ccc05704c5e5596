/*
 * Pins down the stored text of a page's inbound links: a JSON list with one short array per link,
 * holding the source page index, the link index, a nofollow digit and, only when there is one, the
 * redirect URL. One table is checked in both directions, a list of malformed texts must read as
 * nullopt, and a last test limits how many entries are read.
 */
#include <VantorelStore/Store/StoredInboundLinks.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Origin = InternalLinkGraph::OccurrenceOrigin;
using NofollowReason = InternalLinkGraph::NofollowReason;

TEST(StoredInboundLinks, ReadsBackWhatItWrites) {
    const struct {
        const char* name;
        StoredInboundLinks::Origins origins;
        const char* text;
    } cases[] = {
        {"no links", {}, "[]"},
        {"followed, nofollow by rel and by page",
         {{.sourcePageIndex = 0, .linkIndex = 3},
          {.sourcePageIndex = 12, .linkIndex = 0, .nofollowReason = NofollowReason::rel},
          {.sourcePageIndex = 12, .linkIndex = 7, .nofollowReason = NofollowReason::page}},
         "[[0,3,0],[12,0,1],[12,7,2]]"},
        {"through a redirect, escaped as the other columns are",
         {{.sourcePageIndex = 4294967296,
           .linkIndex = 9007199254740993,
           .viaRedirect = "https://example.com/a/\"b\"?q=\xC3\xA9"}},
         "[[4294967296,9007199254740993,0,\"https:\\/\\/example.com\\/a\\/"
         "\\\"b\\\"?q=\xC3\xA9\"]]"},
    };
    // The large numbers are 2^32 and 2^53 + 1. The second has no exact double, so a reader that
    // went through floating point would fail here.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StoredInboundLinks::jsonText(row.origins), row.text);
        EXPECT_EQ(StoredInboundLinks::fromJSONText(row.text), row.origins);
    }
}

TEST(StoredInboundLinks, RefusesWhatItDoesNotWrite) {
    // Each text breaks one rule: three or four items per link, whole numbers from zero, a nofollow
    // digit of 0 to 2, and a redirect that is a string, not null. 9223372036854775808 is 2^63, one
    // more than a signed 64-bit integer holds.
    for (const char* text : {"", "[", "{}", "[[]]", "[[1,2]]", "[[1,2,0,\"a\",5]]", "[[-1,2,0]]",
                             "[[1,-2,0]]", "[[1,2,3]]", "[[1,2,0,null]]", "[[1.5,2,0]]",
                             "[[1,9223372036854775808,0]]", "[7]", "[[\"1\",2,0]]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StoredInboundLinks::fromJSONText(text), std::nullopt);
    }
}

// A reader of the first entries reads no further: what follows them is
// neither parsed nor checked.
TEST(StoredInboundLinks, ReadsTheFirstEntriesOnly) {
    const std::string text = "[[0,1,0],[2,3,1,\"https://example.com/old\"],[4,5,2]";
    const Origin first{.sourcePageIndex = 0, .linkIndex = 1};
    const Origin second{.sourcePageIndex = 2,
                        .linkIndex = 3,
                        .viaRedirect = "https://example.com/old",
                        .nofollowReason = NofollowReason::rel};
    // A limit of zero gives an empty list, not nullopt.
    EXPECT_EQ(StoredInboundLinks::fromJSONText(text, 0), StoredInboundLinks::Origins{});
    EXPECT_EQ(StoredInboundLinks::fromJSONText(text, 1), StoredInboundLinks::Origins{first});
    EXPECT_EQ(StoredInboundLinks::fromJSONText(text, 2),
              (StoredInboundLinks::Origins{first, second}));
    // The third entry is complete, so the limit is met before the missing bracket matters.
    EXPECT_EQ(StoredInboundLinks::fromJSONText(text, 3)->size(), 3u);
    // Asked for more, the unclosed list is read to its end, and refused.
    EXPECT_EQ(StoredInboundLinks::fromJSONText(text, 4), std::nullopt);
    // A limit above the number of entries is no error when the list is closed.
    EXPECT_EQ(StoredInboundLinks::fromJSONText("[[0,1,0]]", 5), StoredInboundLinks::Origins{first});
}

} // namespace
} // namespace vantorel
