/*
 * Checks how structured data blocks are flattened into a map from path to text, and how the served
 * and the rendered version are then compared through those maps. Nested keys and array indexes
 * become dotted paths, and a block that can't be read as JSON is kept whole under a text path. The
 * comparison yields one Difference for each path whose value appeared, vanished or changed, in
 * path order, and each Difference can describe itself in a short summary. The last test feeds very
 * deep and very wide blocks to show that depth and total path size are limited.
 */
#include <VantorelAnalysis/RenderedContent/StructuredDataDiff.h>

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace vantorel::StructuredDataDiff {

// Readable failures.
void PrintTo(const Difference& difference, std::ostream* out) {
    *out << difference.path << ": " << difference.raw.value_or("<absent>") << " | "
         << difference.rendered.value_or("<absent>");
}

namespace {

using Blocks = std::vector<std::string>;

// An empty optional means the path doesn't exist on that side. That differs from a JSON null,
// which flattens to the text "null" and counts as a value.
Difference removed(std::string path, std::string value) {
    return {std::move(path), std::move(value), std::nullopt};
}
Difference added(std::string path, std::string value) {
    return {std::move(path), std::nullopt, std::move(value)};
}
Difference changed(std::string path, std::string from, std::string to) {
    return {std::move(path), std::move(from), std::move(to)};
}

// Pins the path and value format the comparison rests on. Block numbers start at 1 and appear only
// when there are several blocks, while array indexes start at 0. True and false become "1" and
// "0", and a lone scalar is stored under "value".
TEST(StructuredDataDiff, FlattensBlocksIntoPaths) {
    struct Case {
        std::string name;
        Blocks blocks;
        FlattenedValues values;
    };
    // The first case gives offers.0.price = 10: the key, then the index in the array, then the
    // inner key. In the number case 10, 10.0 and 1e1 all become "10", while the 20-digit integer
    // keeps all its digits.
    const std::vector<Case> cases{
        {"one block",
         {R"({"offers":[{"price":10}],"name":"Lamp","ok":true,"gone":null})"},
         {{"offers.0.price", "10"}, {"name", "Lamp"}, {"ok", "1"}, {"gone", "null"}}},
        {"several blocks take prefixes",
         {R"({"name":"A"})", R"({"offers":[{"price":1.5}]})"},
         {{"block 1.name", "A"}, {"block 2.offers.0.price", "1.5"}}},
        {"bare scalars", {R"("just text")"}, {{"value", "just text"}}},
        {"bare scalars in several blocks",
         {"false", "-0.25", "null"},
         {{"block 1", "0"}, {"block 2", "-0.25"}, {"block 3", "null"}}},
        {"empty containers add nothing", {R"({"a":{},"b":[],"c":[[]]})"}, {}},
        {"text that is not JSON, white space collapsed",
         {" {\"name\":\n  oops }  "},
         {{"text", "{\"name\": oops }"}}},
        {"a second block that is not JSON", {"{}", "<p>x</p>"}, {{"block 2 text", "<p>x</p>"}}},
        {"a number out of range is not JSON", {"1e400"}, {{"text", "1e400"}}},
        {"numbers of one value read alike",
         {"[10, 10.0, 1e1, 1.0e15, 12345678901234567890, 0.1]"},
         {{"0", "10"},
          {"1", "10"},
          {"2", "10"},
          {"3", "1000000000000000"},
          {"4", "12345678901234567890"},
          {"5", "0.1"}}},
        // Members are taken in document order; the later value at a path stays.
        {"a dotted key written first", {R"({"a.b":1,"a":{"b":2}})"}, {{"a.b", "2"}}},
        {"a dotted key written last", {R"({"a":{"b":2},"a.b":1})"}, {{"a.b", "1"}}},
        {"a repeated key keeps its last value",
         {R"({"a":{"x":1},"b":0,"a":{"y":2}})"},
         {{"a.y", "2"}, {"b", "0"}}},
        {"no blocks", {}, {}},
    };
    // The trace puts the case name into a failure message, since the whole table shares one
    // assertion.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flattenedValues(c.blocks), c.values);
    }
}

// Values are compared as flattened text, so member order, empty containers and the spelling of a
// number make no difference. Expected differences are listed in path order, not by kind: "n" and
// "name" come before "text" although the last is a removal.
TEST(StructuredDataDiff, ComparesPathByPath) {
    struct Case {
        std::string name;
        Blocks raw;
        Blocks rendered;
        std::vector<Difference> differences;
    };
    const std::string product = R"({"@type":"Product","name":"Lamp","offers":{"price":10}})";
    // Going from one block to two changes the paths themselves. The same Lamp moves from "name" to
    // "block 1.name" and is therefore reported as one removal and one addition, not as unchanged.
    const std::vector<Case> cases{
        {"members in another order",
         {product},
         {R"({"offers":{"price":10},"name":"Lamp","@type":"Product"})"},
         {}},
        {"an empty object or array against nothing",
         {R"({"name":"Lamp","extra":{},"list":[]})"},
         {R"({"name":"Lamp"})"},
         {}},
        {"a number, its string and true against 1",
         {R"({"price":10,"flag":true,"off":false})"},
         {R"({"price":"10","flag":1,"off":0.0})"},
         {}},
        {"unreadable text that differs only in white space", {"{ broken"}, {"{\n  broken  "}, {}},
        {"unreadable served text against readable JSON",
         {"{ broken"},
         {R"({"name":"Lamp","n":2})"},
         {added("n", "2"), added("name", "Lamp"), removed("text", "{ broken")}},
        {"one served block against two rendered ones",
         {R"({"name":"Lamp"})"},
         {R"({"name":"Lamp"})", R"({"sku":"7"})"},
         {added("block 1.name", "Lamp"), added("block 2.sku", "7"), removed("name", "Lamp")}},
        {"every served value removed",
         {product},
         {},
         {removed("@type", "Product"), removed("name", "Lamp"), removed("offers.price", "10")}},
        {"changed values",
         {product},
         {R"({"@type":"Product","name":"Desk lamp","offers":{"price":12}})"},
         {changed("name", "Lamp", "Desk lamp"), changed("offers.price", "10", "12")}},
        // Paths sort in the standard text order: byte order of the NFC forms,
        // so a decomposed "é" sorts after "f".
        {"paths in the standard text order",
         {R"({"f":1,"B":1,"e\u0301":1})"},
         {},
         {removed("B", "1"), removed("f", "1"), removed("e\xCC\x81", "1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(differences(c.raw, c.rendered), c.differences);
    }
}

// The limit applies to each value on its own, not to the path or to the whole summary.
TEST(StructuredDataDiff, SummariesClipValuesTo40Characters) {
    // The closing "w" shows whether the fortieth character survived. Forty characters stay whole;
    // with an "x" added, the 41 are cut to 39 plus an ellipsis, 40 again. The case with "é" is
    // also 41 characters but 42 bytes in UTF-8, and it keeps "é" and 38 "v", so characters are
    // counted, not bytes.
    const std::string forty = std::string(39, 'v') + "w";
    const std::vector<std::pair<Difference, std::string>> cases{
        {changed("offers.0.price", "10", "12"), "offers.0.price: 10 \u2192 12"},
        {removed("name", "Lamp"), "name: Lamp removed"},
        {added("sku", "7"), "sku: 7 added"},
        {removed("name", forty), "name: " + forty + " removed"},
        {removed("name", forty + "x"), "name: " + std::string(39, 'v') + "\u2026 removed"},
        {changed("d", "\u00e9" + forty, "short"),
         "d: \u00e9" + std::string(38, 'v') + "\u2026 \u2192 short"},
    };
    for (const auto& [difference, summary] : cases) {
        SCOPED_TRACE(summary);
        EXPECT_EQ(difference.summary(), summary);
    }
}

TEST(StructuredDataDiff, HostileBlocksStayBounded) {
    // Far deeper than any stack allows: read as no JSON and compared as text.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    EXPECT_EQ(flattenedValues({deep}), (FlattenedValues{{"text", deep}}));
    // Both sides fall back to the same text under the same path, so equal unreadable blocks
    // compare as equal.
    EXPECT_TRUE(differences({deep}, {deep}).empty());

    // Deep but within the reader's nesting cap: walked without recursion.
    const std::string nested = std::string(500, '[') + "1" + std::string(500, ']');
    // Each of the 500 nested arrays adds one index, so the path is "0" followed by 499 times ".0".
    std::string path = "0";
    for (int i = 1; i < 500; ++i)
        path += ".0";
    EXPECT_EQ(flattenedValues({nested}), (FlattenedValues{{path, "1"}}));

    // A long key above many values would repeat it in every path: past the
    // budget the block is compared as its text.
    std::string wide = "{\"" + std::string(100'000, 'k') + "\":[";
    // The block is only about 102,000 bytes long, but a thousand paths that each repeat the
    // 100,000-character key would take about 100 million.
    for (int i = 0; i < 1000; ++i)
        wide += (i > 0 ? ",1" : "1");
    wide += "]}";
    const FlattenedValues values = flattenedValues({wide});
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.begin()->first, "text");
    // The oversized block sits under "text" and the small one under "k", so no path is shared: one
    // addition and one removal that carries the whole block.
    const auto changes = differences({wide}, {R"({"k":1})"});
    EXPECT_EQ(changes, (std::vector<Difference>{added("k", "1"), removed("text", wide)}));

    // The budget is shared by the blocks of one version: a later block that
    // no longer fits is compared as its text, the earlier ones by path.
    std::string half = "{\"" + std::string(10'000, 'h') + "\":[";
    // Here the paths of one block add up to roughly 10 million characters. The first block fits
    // the budget and the second no longer does.
    for (int i = 0; i < 1000; ++i)
        half += (i > 0 ? ",1" : "1");
    half += "]}";
    const FlattenedValues two = flattenedValues({half, half});
    // The first block gives 1,000 paths, one for each array element, and the second adds a single
    // text entry.
    EXPECT_EQ(two.size(), 1001u);
    EXPECT_TRUE(two.contains("block 2 text"));
}

} // namespace
} // namespace vantorel::StructuredDataDiff
