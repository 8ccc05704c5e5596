/*
 * Checks which link graphs the cache keeps, in what order it lists them, and what a second insert
 * does to a graph already handed out. The tests use empty graphs, as only their scan ids and start
 * URLs matter. scanIDs lists the scan used longest ago first, and both inserting and looking up
 * count as use.
 */
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelEngine/Tools/LinkGraphCache.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// An empty graph that names its site, so a test can tell graphs apart.
InternalLinkGraph graphOf(const std::string& host) {
    return InternalLinkGraph(std::vector<PageSnapshot>{}, *URL::parse("https://" + host + "/"),
                             CrawlScope::host, {}, false);
}

TEST(LinkGraphCache, KeepsTheFourMostRecentlyUsedScans) {
    struct Row {
        const char* label;
        std::vector<std::string> lookUpAfterD;
        std::vector<std::string> kept;
    };
    const Row rows[] = {
        {"inserted in order", {}, {"B", "C", "D", "E"}},
        {"A used after D", {"A"}, {"C", "D", "A", "E"}},
        {"a miss changes nothing", {"Z"}, {"B", "C", "D", "E"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        LinkGraphCache cache;
        for (const char* scan : {"A", "B", "C", "D"})
            cache.insert(graphOf(scan), scan);
        for (const auto& scan : row.lookUpAfterD)
            cache.graph(scan);
        // A fifth scan pushes one out. After a lookup of A the order is B, C, D, A, so B goes;
        // without it A is the oldest and goes.
        cache.insert(graphOf("E"), "E");
        EXPECT_EQ(cache.scanIDs(), row.kept);
    }
}

TEST(LinkGraphCache, AScanHasOneEntryTheNewestGraph) {
    LinkGraphCache cache;
    cache.insert(graphOf("old.example"), "A");
    cache.insert(graphOf("b.example"), "B");
    const auto before = cache.graph("A");
    cache.insert(graphOf("new.example"), "A");
    EXPECT_EQ(cache.scanIDs(), (std::vector<std::string>{"B", "A"}));
    ASSERT_TRUE(cache.graph("A"));
    EXPECT_EQ(cache.graph("A")->start(), "https://new.example/");
    // A graph handed out before stays the one it was.
    ASSERT_TRUE(before);
    EXPECT_EQ(before->start(), "https://old.example/");
    // Scan ids are matched with case, so a is a miss although A is held.
    EXPECT_FALSE(cache.graph("a"));
}

} // namespace
} // namespace vantorel
