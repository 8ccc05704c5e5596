/*
 * Checks that building a JSON value directly gives the same result as writing text and decoding it
 * again. The tree is filled in three ways: token by token, from a whole document in one call, and
 * by finding evidence that writes itself into it. Each time take() hands over the finished value,
 * which is compared with the decoded text by bytes and by equality. Input that the text writer
 * refuses must be refused by the tree with the same exception.
 */
#include <Tests/Support/JSONTokens.h>
#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelMCP/JSON/JSONValueTree.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::emitTokens;

// What the value's text reads back as: the route the tree replaces.
std::optional<JSONValue> decodedText(const Json& value) {
    // This is the reference side of the comparison: conversions made by the text writer and the
    // decoder, such as repairing UTF-8, are part of the expected result.
    return JSONValue::decode(writeJSON(value));
}

// Neither check is enough alone. Equality accepts a precomposed é where a decomposed one was
// decoded, which the bytes tell apart. The bytes write both NaN and null as null, which equality
// tells apart.
void expectSameValue(const JSONValue& built, const JSONValue& decoded) {
    // Bytes tell an integer from a number and show every escape; equality
    // also holds the kinds inside.
    EXPECT_EQ(built.jsonData(), decoded.jsonData());
    EXPECT_EQ(built, decoded);
}

TEST(JSONValueTree, IsWhatTheTextDecodesTo) {
    std::string controls;
    // Collects the control characters 0x01 to 0x1F. NUL has its own entry in the table, built with
    // an explicit length because a literal would end at it.
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    controls += "\x7f \" \\ / \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    // The two integers above the signed 64-bit maximum are there because decoding turns such text
    // into a floating-point number, so the tree has to make the same change. The invalid UTF-8
    // entries include sequences cut short at the end of a string and before a space, where the
    // repair must match the text route byte for byte.
    const struct {
        const char* name;
        Json value;
    } cases[] = {
        {"scalars", Json::array({nullptr, true, false, 0, -1, "", "text"})},
        {"integers at their limits",
         Json::array({std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max(),
                      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1,
                      std::numeric_limits<std::uint64_t>::max()})},
        {"numbers", Json::array({0.1, 1.0, -0.0, 1e300, 5e-324, 123456789.125, -2.5e-8, 1e21})},
        {"escapes and control characters", Json{{"text", controls}, {"nul", std::string(1, '\0')}}},
        {"invalid UTF-8 repaired",
         Json::array({std::string("a\xC3"), std::string("\xFF\xFE"), std::string("\xE2\x82 x"),
                      std::string("\xF0\x9F\x98"), std::string("ok \xC0\xAF")})},
        {"empty containers",
         Json{{"array", Json::array()}, {"object", Json::object()}, {"list", {Json::object()}}}},
        {"keys in byte order",
         Json{{"b", 1}, {"B", 2}, {"a/b", 3}, {"a", 4}, {"\xC3\xA9", 5}, {"ab", 6}, {"", 7}}},
        {"nesting",
         Json{{"pages",
               {{{"url", "https://example.com/a"}, {"links", {{{"href", "/b"}}, {{"href", "/c"}}}}},
                {{"url", "https://example.com/b"}, {"links", Json::array()}}}},
              {"deep", {{"x", {{"y", {{"z", Json::array({Json::array({1})})}}}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodedText(c.value);
        // Stops the test here if decoding failed, since the comparisons below dereference the
        // result.
        ASSERT_TRUE(decoded);
        JSONValueTree tokens;
        emitTokens(tokens, c.value);
        expectSameValue(tokens.take(), *decoded);
        // A tree handed over whole comes in as the same value.
        JSONValueTree whole;
        whole.value(c.value);
        expectSameValue(whole.take(), *decoded);
    }
}

TEST(JSONValueTree, NumbersThatAreNotFiniteAreRefusedAsTheTextRefusesThem) {
    for (const double number : {std::nan(""), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(number);
        // A fresh tree is used for each attempt, so no check depends on what state a tree is in
        // after it has thrown.
        JSONValueTree tokens;
        // The tree throws here, unlike JSONValue::jsonData, which writes a number that is not
        // finite as null. Following jsonData would let the tree accept what the text route
        // rejects.
        EXPECT_THROW(tokens.number(number), EncodeError);
        JSONValueTree whole;
        // The bad number comes second in an array, so the refusal also has to work once a
        // container has been started.
        EXPECT_THROW(whole.value(Json::array({1, number})), EncodeError);
        // Evidence that cannot be stored as text cannot be written as a value either.
        EvidenceItem made;
        made.value = EvidenceValue::number(number);
        const FindingEvidence evidence{{made}};
        EXPECT_THROW(evidence.jsonText(), EncodeError);
        JSONValueTree tree;
        EXPECT_THROW(evidence.writeJSON(tree), EncodeError);
    }
}

// Evidence of every kind, written straight into the value, against its
// stored text read back: the bytes of an answer that carries it stay the same.
TEST(JSONValueTree, EvidenceIsWhatItsStoredTextReadsBack) {
    // Gives every item the same label, with quotes, a slash and a non-ASCII letter, so that each
    // case with items also exercises escaping outside the value under test.
    const auto item = [](std::string key, EvidenceValue value) {
        EvidenceItem made;
        made.key = std::move(key);
        made.label = "Label \"quoted\" / \xC3\xA9";
        made.value = std::move(value);
        return made;
    };
    // Sets the fields that the item helper leaves alone, with length at the largest signed 64-bit
    // integer, to check that they are written into the tree as they are into the text.
    EvidenceItem measured = item("measured", EvidenceValue::integer(1));
    measured.role = EvidenceRole::measured;
    measured.origin = EvidenceOrigin::linkGraph;
    measured.unit = EvidenceUnit::items;
    measured.length = std::numeric_limits<std::int64_t>::max();
    measured.truncated = false;
    const std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // The whole number 5.0 must come back as a number and not as the integer 5. Empty lists, an
    // empty record and an empty set of records are included because each must still appear as an
    // empty container. The first record lists its keys out of order, from "z" to "B", while the
    // written bytes have them sorted.
    const struct {
        const char* name;
        FindingEvidence evidence;
    } cases[] = {
        {"no items", {}},
        {"texts with escapes and other scripts",
         {{item("text",
                EvidenceValue::text("tab\t line\n quote\" back\\ nul" + std::string(1, '\0') +
                                    " \x1f \x7f caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC "
                                    "\xF0\x9F\x98\x80")),
           item("empty", EvidenceValue::text("")),
           item("url", EvidenceValue::url("https://example.com/a b?q=\xC3\xA9#f"))}}},
        {"text that is not UTF-8", {{item("bad", EvidenceValue::text("caf\xC3 \xFF\xFE end"))}}},
        {"integers at their limits",
         {{item("smallest", EvidenceValue::integer(smallest)),
           item("largest", EvidenceValue::integer(largest)),
           item("zero", EvidenceValue::integer(0)), item("minus", EvidenceValue::integer(-1))}}},
        {"numbers",
         {{item("tenth", EvidenceValue::number(0.1)), item("whole", EvidenceValue::number(5.0)),
           item("minus zero", EvidenceValue::number(-0.0)),
           item("huge", EvidenceValue::number(1e300)),
           item("tiny", EvidenceValue::number(5e-324))}}},
        {"booleans",
         {{item("yes", EvidenceValue::boolean(true)), item("no", EvidenceValue::boolean(false))}}},
        {"lists, empty and not",
         {{item("texts", EvidenceValue::textList({"a", "", "\xC3\xA9/\"", "b"})),
           item("no texts", EvidenceValue::textList({})),
           item("urls", EvidenceValue::urlList({"https://example.com/", "/relative"})),
           item("no urls", EvidenceValue::urlList({}))}}},
        {"records of every cell",
         {{item("records", EvidenceValue::records({
                               {{"z", EvidenceScalar::null()},
                                {"a", EvidenceScalar::boolean(false)},
                                {"n", EvidenceScalar::integer(smallest)},
                                {"m", EvidenceScalar::integer(largest)},
                                {"\xC3\xA9", EvidenceScalar::text("/x \"y\"")},
                                {"B", EvidenceScalar::text("")}},
                               {},
                               {{"ok", EvidenceScalar::boolean(true)}},
                           })),
           item("no records", EvidenceValue::records({}))}}},
        {"unit, length and truncation", {{measured}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored text is decoded as it stands, so the expectation comes from the evidence's
        // own text form, and writeJSON below has to agree with it.
        const auto decoded = JSONValue::decode(c.evidence.jsonText());
        ASSERT_TRUE(decoded);
        JSONValueTree tree;
        c.evidence.writeJSON(tree);
        expectSameValue(tree.take(), *decoded);
    }
}

} // namespace
} // namespace vantorel
