#include <Tests/Support/SourcePaths.h>
#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

EvidenceItem item(std::string key, EvidenceRole role,
                  EvidenceValue value = EvidenceValue::integer(1),
                  std::optional<EvidenceUnit> unit = std::nullopt) {
    return EvidenceItem::make(std::move(key), "Label", role, EvidenceOrigin::url, std::move(value),
                              unit);
}

TEST(FindingEvidence, OrderKeysAndLookup) {
    const FindingEvidence evidence{
        {item("r", EvidenceRole::reference), item("o1", EvidenceRole::observed),
         item("m", EvidenceRole::measured), item("o2", EvidenceRole::observed),
         item("o1", EvidenceRole::threshold)}};
    std::vector<std::string> ordered;
    for (const auto& entry : evidence.orderedItems())
        ordered.push_back(entry.key + "/" + std::string(rawValue(entry.role)));
    EXPECT_EQ(ordered, (std::vector<std::string>{"o1/observed", "o2/observed", "m/measured",
                                                 "o1/threshold", "r/reference"}));
    EXPECT_EQ(evidence.keys(), (std::vector<std::string>{"r", "o1", "m", "o2", "o1"}));
    ASSERT_NE(evidence.item("o1"), nullptr);
    EXPECT_EQ(evidence.item("o1")->role, EvidenceRole::observed);
    EXPECT_EQ(evidence.item("missing"), nullptr);
}

// The evidence column: sorted keys, compact, "/" and non-ASCII as they are.
TEST(FindingEvidence, JSONTextIsExact) {
    FindingEvidence evidence{{
        EvidenceItem::make("link_target", "Link target", EvidenceRole::observed,
                           EvidenceOrigin::rawHTML, EvidenceValue::url("https://a.test/é")),
        EvidenceItem::make("title", "Title", EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                           EvidenceValue::text(std::string(16385, 'x'))),
        EvidenceItem::make("count", "Count", EvidenceRole::measured, EvidenceOrigin::linkGraph,
                           EvidenceValue::integer(3), EvidenceUnit::items),
        EvidenceItem::make("share", "Share", EvidenceRole::threshold, EvidenceOrigin::configuration,
                           EvidenceValue::number(0.25)),
        EvidenceItem::make("rows", "Rows", EvidenceRole::observed, EvidenceOrigin::robotsTxt,
                           EvidenceValue::records({{{"z", EvidenceScalar::null()},
                                                    {"a", EvidenceScalar::boolean(false)},
                                                    {"m", EvidenceScalar::text("/x")}}})),
    }};
    const std::string text = evidence.jsonText();
    const std::string expected =
        R"({"items":[)"
        R"({"key":"link_target","label":"Link target","origin":"raw_html","role":"observed","type":"url","value":"https://a.test/é"},)"
        R"({"key":"title","label":"Title","length":16385,"origin":"rendered_html","role":"observed","truncated":true,"type":"text","value":")" +
        std::string(16384, 'x') +
        R"("},)"
        R"({"key":"count","label":"Count","origin":"link_graph","role":"measured","type":"integer","unit":"items","value":3},)"
        R"({"key":"share","label":"Share","origin":"configuration","role":"threshold","type":"number","value":0.25},)"
        R"({"key":"rows","label":"Rows","origin":"robots_txt","role":"observed","type":"records","value":[{"a":false,"m":"/x","z":null}]})"
        R"(]})";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(FindingEvidence::fromJSONText(text), evidence);
}

// The evidence column as releases before wrote it: every kind of value,
// site text that needs escapes or is not UTF-8, a list cut short.
TEST(FindingEvidence, TheStoredBytesAreThoseOfEarlierReleases) {
    const auto observed = [](std::string key, std::string label, EvidenceValue value,
                             EvidenceLimits limits = {}) {
        return EvidenceItem::make(std::move(key), std::move(label), EvidenceRole::observed,
                                  EvidenceOrigin::rawHTML, std::move(value), std::nullopt, limits);
    };
    const FindingEvidence evidence{{
        observed("text", "A text / with \"quotes\"",
                 EvidenceValue::text("caf\xC3\xA9 \x01 / \xFF")),
        EvidenceItem::make("count", "Count", EvidenceRole::measured, EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(-42), EvidenceUnit::bytes),
        EvidenceItem::make("share", "Share", EvidenceRole::measured, EvidenceOrigin::rawHTML,
                           EvidenceValue::number(0.1)),
        observed("flag", "Flag", EvidenceValue::boolean(true)),
        observed("page_url", "Page", EvidenceValue::url("https://example.com/a b")),
        observed("list", "List", EvidenceValue::textList({"a", "b", ""}), {.maxItems = 2}),
        observed("urls", "URLs", EvidenceValue::urlList({"https://example.com/x"})),
        observed("records", "Records",
                 EvidenceValue::records({{{"href", EvidenceScalar::text("https://example.com/")},
                                          {"n", EvidenceScalar::integer(3)},
                                          {"ok", EvidenceScalar::boolean(false)},
                                          {"none", EvidenceScalar::null()}}})),
    }};
    const std::string golden = testing::readFile(
        testing::sourceDirectory() / "Tests/VantorelCore/Findings/Golden/evidence.json");
    EXPECT_EQ(evidence.jsonText(), golden);
    EXPECT_EQ(writeJSON(evidence.toJSON()), golden);
}

TEST(FindingEvidence, JSONTextRefusesANonFiniteNumberMadeByHand) {
    FindingEvidence evidence{{item("n", EvidenceRole::measured)}};
    evidence.items[0].value = EvidenceValue::number(std::numeric_limits<double>::infinity());
    EXPECT_THROW(evidence.jsonText(), EncodeError);
}

TEST(FindingEvidence, ReadingWholeTexts) {
    EXPECT_FALSE(FindingEvidence::fromJSONText(std::nullopt));
    EXPECT_FALSE(FindingEvidence::fromJSONText(""));
    EXPECT_FALSE(FindingEvidence::fromJSONText("null"));
    EXPECT_FALSE(FindingEvidence::fromJSONText("not json"));
    EXPECT_FALSE(FindingEvidence::fromJSONText(R"({"other":[]})"));
    EXPECT_FALSE(FindingEvidence::fromJSONText(R"({"items":{}})"));
    const auto empty = FindingEvidence::fromJSONText(R"({"items":[],"extra":1})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->items.empty());
}

// One unreadable item never loses the others.
TEST(FindingEvidence, ReadingSkipsUnreadableItems) {
    const std::string good =
        R"({"key":"a","label":"A","role":"observed","origin":"url","type":"integer","value":1})";
    const char* bad[] = {
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"color","value":"red"})",
        R"({"key":"b","label":"B","role":"seen","origin":"url","type":"text","value":"x"})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"integer","value":1.5})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"integer","value":true})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"text","value":3})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"records","value":[{"c":1.5}]})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"records","value":[{"c":[]}]})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"text_list","value":["x",2]})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"text","value":"x","unit":"miles"})",
        R"({"label":"B","role":"observed","origin":"url","type":"text","value":"x"})",
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"text"})",
        R"("just a string")",
        R"(7)",
    };
    for (const char* element : bad) {
        const std::string text = R"({"items":[)" + good + "," + element + "," + good + "]}";
        const auto evidence = FindingEvidence::fromJSONText(text);
        ASSERT_TRUE(evidence) << element;
        EXPECT_EQ(evidence->items.size(), 2u) << element;
    }
}

TEST(FindingEvidence, ReadingTakesStoredValuesAsTheyAre) {
    const auto evidence = FindingEvidence::fromJSONText(
        R"({"items":[)"
        R"({"key":"a","label":"A","role":"observed","origin":"url","type":"text","value":")" +
        std::string(20000, 'x') +
        R"(","length":3,"truncated":false},)"
        R"({"key":"b","label":"B","role":"observed","origin":"url","type":"records","value":[{"n":null,"t":true,"i":1,"s":"1","w":5.0}],"unit":null},)"
        R"({"key":"c","label":"C","role":"measured","origin":"url","type":"number","value":2}]})");
    ASSERT_TRUE(evidence);
    ASSERT_EQ(evidence->items.size(), 3u);
    EXPECT_EQ(std::get<EvidenceValue::Text>(evidence->items[0].value.storage).text.size(), 20000u);
    EXPECT_EQ(evidence->items[0].length, 3);
    EXPECT_EQ(evidence->items[0].truncated, false);
    const auto& record =
        std::get<EvidenceValue::Records>(evidence->items[1].value.storage).records[0];
    EXPECT_EQ(record.at("n"), EvidenceScalar::null());
    EXPECT_EQ(record.at("t"), EvidenceScalar::boolean(true));
    EXPECT_EQ(record.at("i"), EvidenceScalar::integer(1));
    EXPECT_EQ(record.at("s"), EvidenceScalar::text("1"));
    EXPECT_EQ(record.at("w"), EvidenceScalar::integer(5));
    EXPECT_FALSE(evidence->items[1].unit);
    EXPECT_EQ(evidence->items[2].value, EvidenceValue::number(2));
}

} // namespace
} // namespace vantorel
