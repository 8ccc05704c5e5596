#include <VantorelCore/HTTPFacts/GooglebotFetchLimit.h>
#include <VantorelCore/HTTPFacts/MarkupPositions.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Kind = MarkupPositions::Kind;
using Element = MarkupPositions::Element;

TEST(GooglebotFetchLimit, BodyCutoffLeavesRoomForTheHead) {
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(512), 1'999'488);
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(std::nullopt), 2'000'000);
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(0), 2'000'000);
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(2'000'000), 0);
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(3'000'000), 0);
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(-40), 2'000'000);
    EXPECT_EQ(GooglebotFetchLimit::bodyCutoffByte(std::numeric_limits<std::int64_t>::min()),
              2'000'000);
}

TEST(MarkupPositions, ElementPositionAgainstTheCutoff) {
    EXPECT_EQ((Element{Kind::canonical, 900, 1000}).fetchLimitPosition(1000), "before_cutoff");
    EXPECT_EQ((Element{Kind::canonical, 990, 1010}).fetchLimitPosition(1000), "crosses_cutoff");
    EXPECT_EQ((Element{Kind::canonical, 1000, 1040}).fetchLimitPosition(1000), "after_cutoff");
    EXPECT_EQ((Element{Kind::jsonLD, 0, 1}).fetchLimitPosition(0), "after_cutoff");
}

TEST(MarkupPositions, EachKindKeepsTwentyInDocumentOrder) {
    std::vector<Element> found;
    for (int i = 0; i < 12; ++i)
        found.push_back({Kind::jsonLD, i * 10, i * 10 + 5});
    found.push_back({Kind::canonical, 500, 520});
    for (int i = 12; i < 25; ++i)
        found.push_back({Kind::jsonLD, 1000 + i * 10, 1000 + i * 10 + 5});

    const auto positions = MarkupPositions::located(found);
    EXPECT_EQ(positions.status, MarkupPositions::Status::located);
    EXPECT_TRUE(positions.capped);
    ASSERT_EQ(positions.elements.size(), 21u);
    EXPECT_EQ(positions.elements[12], (Element{Kind::canonical, 500, 520}));
    EXPECT_EQ(positions.elements.back(), found[20]);

    found.resize(20);
    EXPECT_FALSE(MarkupPositions::located(found).capped);

    const auto none = MarkupPositions::unavailable();
    EXPECT_EQ(none.status, MarkupPositions::Status::unavailable);
    EXPECT_TRUE(none.elements.empty());
    EXPECT_FALSE(none.capped);
}

TEST(MarkupPositions, StoredForm) {
    const auto positions = MarkupPositions::located(
        {{Kind::robotsMeta, 10, 40}, {Kind::jsonLD, 2'000'100, 2'000'500}});
    EXPECT_EQ(writeJSON(json::encode(positions)),
              R"({"capped":false,"elements":[{"end":40,"kind":"robots_meta","start":10},)"
              R"({"end":2000500,"kind":"json_ld","start":2000100}],"status":"located"})");
    EXPECT_EQ(decodeStoredJSON<MarkupPositions>(writeJSON(json::encode(positions))), positions);

    for (
        const char* bad : {
            R"({"status":"located","elements":[]})",
            R"({"status":"found","elements":[],"capped":false})",
            R"({"status":"located","elements":[{"kind":"jsonld","start":1,"end":2}],"capped":false})",
            R"({"status":"located","elements":[{"kind":"json_ld","start":1}],"capped":false})",
            R"({"status":"located","elements":[],"capped":0})",
        }) {
        EXPECT_THROW(decodeStoredJSON<MarkupPositions>(bad), DecodeError) << bad;
    }
}

} // namespace
} // namespace vantorel
