#include <VantorelCore/Text/SplitText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Pieces = std::vector<std::string_view>;

// The two splits differ only in the empty pieces, which the callers that keep
// them count (subtags, request lines, path segments that are joined again).
TEST(SplitText, EmptyPiecesAreDroppedOrKept) {
    const struct {
        std::string_view text;
        Pieces dropping;
        Pieces keeping;
    } cases[] = {
        {"a-b", {"a", "b"}, {"a", "b"}},
        {"", {}, {""}},
        {"-", {}, {"", ""}},
        {"-a--b-", {"a", "b"}, {"", "a", "", "b", ""}},
        {"ab", {"ab"}, {"ab"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(splitDroppingEmpty(row.text, '-'), row.dropping);
        EXPECT_EQ(splitKeepingEmpty(row.text, "-"), row.keeping);
    }
}

TEST(SplitText, LongerSeparatorsSplitOnlyWhole) {
    EXPECT_EQ(splitKeepingEmpty("GET / HTTP/1.1\r\nHost: a\r\n", "\r\n"),
              (Pieces{"GET / HTTP/1.1", "Host: a", ""}));
    EXPECT_EQ(splitKeepingEmpty("a\rb\nc", "\r\n"), (Pieces{"a\rb\nc"}));
}

} // namespace
} // namespace vantorel
