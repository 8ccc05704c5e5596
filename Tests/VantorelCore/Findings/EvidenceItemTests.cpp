#include <VantorelCore/Findings/EvidenceItem.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

EvidenceItem build(EvidenceValue value, EvidenceLimits limits = {}) {
    return EvidenceItem::make("key", "Label", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                              std::move(value), std::nullopt, limits);
}

const std::string fourByteCharacter = "\U0001F600"; // 4 UTF-8 bytes, one character
const std::string threeByteCharacter = "\u20AC";    // 3 UTF-8 bytes

std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

const std::string& textOf(const EvidenceItem& item) {
    return std::get<EvidenceValue::Text>(item.value.storage).text;
}

TEST(EvidenceItem, TextCutsOnCharacterBoundaries) {
    struct Case {
        const char* name;
        std::string given;
        std::size_t keptBytes;
        std::optional<std::int64_t> length;
    };
    const Case cases[] = {
        {"exactly the limit", std::string(16384, 'a'), 16384, std::nullopt},
        {"one byte over", std::string(16385, 'a'), 16384, 16385},
        {"4-byte character straddling the limit", std::string(16383, 'a') + fourByteCharacter,
         16383, 16384},
        {"4-byte character ending at the limit", std::string(16380, 'a') + fourByteCharacter, 16384,
         std::nullopt},
        {"3-byte characters", repeated(threeByteCharacter, 6000), 16383, 6000},
        {"a first character longer than the limit",
         "e" + repeated("\u0301", 9000), // one grapheme of 18001 bytes
         0, 1},
        {"empty", "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = build(EvidenceValue::text(c.given));
        EXPECT_EQ(textOf(item).size(), c.keptBytes);
        EXPECT_EQ(textOf(item), c.given.substr(0, c.keptBytes));
        EXPECT_EQ(item.length, c.length);
        EXPECT_EQ(item.truncated, c.length ? std::optional<bool>(true) : std::nullopt);
    }
}

TEST(EvidenceItem, LimitTextReportsTheCut) {
    EXPECT_FALSE(EvidenceItem::limitText("short").cut);
    const auto cut = EvidenceItem::limitText(std::string(16383, 'a') + fourByteCharacter);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.text, std::string(16383, 'a'));
}

TEST(EvidenceItem, URLKeepsItsKindAndIgnoresADeclaredLength) {
    const auto longURL = build(EvidenceValue::url("https://a.test/" + std::string(17000, 'p')));
    ASSERT_TRUE(std::holds_alternative<EvidenceValue::URL>(longURL.value.storage));
    EXPECT_EQ(std::get<EvidenceValue::URL>(longURL.value.storage).url.size(), 16384u);
    EXPECT_EQ(longURL.length, 17015);
    EXPECT_EQ(longURL.truncated, true);

    const auto declared = build(EvidenceValue::url("https://a.test/"), {.length = 500});
    EXPECT_FALSE(declared.length);
    EXPECT_FALSE(declared.truncated);
}

TEST(EvidenceItem, ListLimitsAndBudget) {
    using Items = std::vector<std::string>;
    struct Case {
        const char* name;
        Items given;
        EvidenceLimits limits;
        std::size_t kept;
        std::optional<std::int64_t> length;
    };
    const Case cases[] = {
        {"1500 items, default limit", Items(1500, "x"), {}, 1000, 1500},
        {"limit 0 counts as 1", Items(1500, "x"), {.maxItems = 0}, 1, 1500},
        {"negative limit counts as 1", Items(3, "x"), {.maxItems = -7}, 1, 3},
        {"limit above the bound", Items(1500, "x"), {.maxItems = 5000}, 1000, 1500},
        {"exactly the limit", Items(50, "x"), {.maxItems = 50}, 50, std::nullopt},
        {"three 10000-byte items fit (budget tested before each)",
         Items(3, std::string(10000, 'a')),
         {},
         3,
         std::nullopt},
        {"a fourth one doesn't", Items(4, std::string(10000, 'a')), {}, 3, 4},
        {"declared length above the list's size", Items(10, "x"), {.length = 25}, 10, 25},
        {"declared length equal to the size", Items(10, "x"), {.length = 10}, 10, std::nullopt},
        {"declared length below the size", Items(10, "x"), {.length = 3}, 10, std::nullopt},
        {"empty", Items{}, {}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool urls : {false, true}) {
            const auto item =
                build(urls ? EvidenceValue::urlList(c.given) : EvidenceValue::textList(c.given),
                      c.limits);
            const auto& kept = urls ? std::get<EvidenceValue::URLList>(item.value.storage).urls
                                    : std::get<EvidenceValue::TextList>(item.value.storage).items;
            EXPECT_EQ(kept.size(), c.kept);
            EXPECT_EQ(item.length, c.length);
            EXPECT_EQ(item.truncated, c.length ? std::optional<bool>(true) : std::nullopt);
        }
    }
}

TEST(EvidenceItem, ListItemsAreCutAndMarkTheValue) {
    const auto item = build(EvidenceValue::textList({"a", std::string(20000, 'b')}));
    const auto& kept = std::get<EvidenceValue::TextList>(item.value.storage).items;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].size(), 16384u);
    EXPECT_EQ(item.length, 2);
    EXPECT_EQ(item.truncated, true);

    // The budget is tested before each item, so the last item taken may carry
    // the total past it: 16384 + 8191 leaves 1 byte, enough to take a third.
    const auto over = build(EvidenceValue::textList(
        {std::string(16384, 'a'), std::string(8191, 'b'), std::string(20000, 'c'), "d"}));
    const auto& overKept = std::get<EvidenceValue::TextList>(over.value.storage).items;
    ASSERT_EQ(overKept.size(), 3u);
    EXPECT_EQ(overKept[0].size() + overKept[1].size() + overKept[2].size(), 40959u);
    EXPECT_EQ(over.length, 4);
}

TEST(EvidenceItem, RecordsCutTextCellsOnly) {
    const auto item =
        build(EvidenceValue::records({{{"text", EvidenceScalar::text(std::string(20000, 'a'))},
                                       {"count", EvidenceScalar::integer(7)},
                                       {"flag", EvidenceScalar::boolean(true)},
                                       {"none", EvidenceScalar::null()}}}));
    const auto& records = std::get<EvidenceValue::Records>(item.value.storage).records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::get<std::string>(records[0].at("text").storage).size(), 16384u);
    EXPECT_EQ(records[0].at("count"), EvidenceScalar::integer(7));
    EXPECT_EQ(records[0].at("flag"), EvidenceScalar::boolean(true));
    EXPECT_EQ(records[0].at("none"), EvidenceScalar::null());
    EXPECT_EQ(item.length, 1);
    EXPECT_EQ(item.truncated, true);

    // Integer cells cost nothing: 1500 of them stop only at the item limit.
    std::vector<EvidenceRecord> numbers(1500, EvidenceRecord{{"n", EvidenceScalar::integer(1)}});
    const auto limited = build(EvidenceValue::records(numbers), {.maxItems = 100});
    EXPECT_EQ(std::get<EvidenceValue::Records>(limited.value.storage).records.size(), 100u);
    EXPECT_EQ(limited.length, 1500);

    // A taken record keeps all its cells even when the budget runs out inside it.
    const auto whole =
        build(EvidenceValue::records({{{"a", EvidenceScalar::text(std::string(16000, 'a'))},
                                       {"b", EvidenceScalar::text(std::string(16000, 'b'))}},
                                      {{"c", EvidenceScalar::text("c")}}}));
    const auto& wholeRecords = std::get<EvidenceValue::Records>(whole.value.storage).records;
    ASSERT_EQ(wholeRecords.size(), 1u);
    EXPECT_EQ(wholeRecords[0].size(), 2u);
    EXPECT_EQ(whole.length, 2);
}

TEST(EvidenceItem, NonFiniteNumbersBecomeText) {
    const std::pair<double, const char*> cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [number, text] : cases) {
        const auto item = build(EvidenceValue::number(number), {.length = 99});
        EXPECT_EQ(item.value, EvidenceValue::text(text));
        EXPECT_EQ(item.value.typeName(), "text");
        EXPECT_FALSE(item.length);
        EXPECT_FALSE(item.truncated);
    }
    EXPECT_EQ(build(EvidenceValue::number(0.25)).value, EvidenceValue::number(0.25));
}

TEST(EvidenceItem, DeclaredLengthOnAText) {
    const auto item = build(EvidenceValue::text("short"), {.length = 900});
    EXPECT_EQ(textOf(item), "short");
    EXPECT_EQ(item.length, 900);
    EXPECT_EQ(item.truncated, true);
    EXPECT_FALSE(build(EvidenceValue::text("short"), {.length = 5}).truncated);
    EXPECT_FALSE(build(EvidenceValue::integer(5), {.length = 900}).truncated);
}

} // namespace
} // namespace vantorel
