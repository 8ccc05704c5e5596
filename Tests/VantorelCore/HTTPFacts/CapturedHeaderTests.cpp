#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Text/Graphemes.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(CapturedHeader, KeepsTheFirst500Characters) {
    EXPECT_EQ(CapturedHeader::capturing(std::nullopt), CapturedHeader{});
    EXPECT_EQ(CapturedHeader::capturing("search=yes, ai-train=no").value,
              "search=yes, ai-train=no");
    EXPECT_EQ(CapturedHeader::capturing(std::string(501, 'a')).value, std::string(500, 'a'));

    std::string wide;
    for (int i = 0; i < 600; ++i)
        wide += "\u00E9";
    const auto cut = CapturedHeader::capturing(wide);
    EXPECT_EQ(Text::graphemeCount(*cut.value), 500) << "characters, not bytes";
    EXPECT_EQ(cut.value->size(), 1000u);
}

TEST(CapturedHeader, JSONLeavesOutAMissingValueAndDoesNotCutAgain) {
    EXPECT_EQ(writeJSON(CapturedHeader{}.toJSON()), "{}");
    EXPECT_EQ(decodeStoredJSON<CapturedHeader>("{}"), CapturedHeader{});
    EXPECT_EQ(decodeStoredJSON<CapturedHeader>(R"({"value":null})"), CapturedHeader{});
    const CapturedHeader stored{.value = std::string(600, 'a')};
    EXPECT_EQ(json::decode<CapturedHeader>(stored.toJSON()), stored);
    EXPECT_THROW(decodeStoredJSON<CapturedHeader>(R"({"value":5})"), DecodeError);
}

} // namespace
} // namespace vantorel
