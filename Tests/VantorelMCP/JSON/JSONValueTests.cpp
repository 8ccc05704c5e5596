/*
 * Holds the JSON value type to its contract in both directions: text decoded into a value, and a
 * value written back as compact text. Integers and floating-point numbers stay distinct all the
 * way through, in decoding, writing, equality and hashing. Where the exact output matters, the
 * expected bytes are either spelled out or taken from the JSON library's writer for the same
 * document. The last tests cover equality, its agreement with the hash, and member lookup.
 */
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelMCP/JSON/JSONValue.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_set>
#include <vector>

namespace vantorel {
namespace {

using Kind = JSONValue::Kind;

TEST(JSONValue, DecodingKeepsIntegersApartFromNumbers) {
    // The text decides the kind: a fraction or an exponent makes a number, so 1e2 is 100.0 and not
    // the integer 100. A whole number past the signed 64-bit range also becomes a number, as
    // 9223372036854775808 does, one above the largest integer.
    const struct {
        const char* text;
        JSONValue expected;
    } cases[] = {
        {"7", 7},
        {"-7", -7},
        {"7.5", 7.5},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 9223372036854775808.0},
        {"1.0", 1.0},
        {"1e2", 100.0},
        {"true", true},
        {"\"7\"", "7"},
        {"null", nullptr},
        {"[1,[2.5,\"x\"],{}]",
         JSONValue::array({1, JSONValue::array({2.5, "x"}), JSONValue::Object{}})},
        {" {\"b\": {\"c\": null}, \"a\": false} ",
         JSONValue::object({{"a", false}, {"b", JSONValue::object({{"c", nullptr}})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = JSONValue::decode(c.text);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->kind(), c.expected.kind());
        EXPECT_EQ(*decoded, c.expected);
    }
}

TEST(JSONValue, DecodingRefusesWhatIsNotOneValue) {
    // Nesting 600 deep is refused and 500 deep, below, is accepted, so the limit lies between
    // them. Both texts are well formed, which leaves depth as the only reason to refuse.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    // 1e400 is valid grammar but too large for a double. The text with a NUL is given its length,
    // 5, because construction from the literal alone would stop at the NUL and test an
    // unterminated string instead.
    for (const std::string& text :
         {std::string(), std::string("  "), std::string("{"), std::string("1 2"),
          std::string("[1,]"), std::string("'x'"), std::string("1e400"), std::string("nul"),
          std::string("\"a\0b\"", 5), deep}) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(JSONValue::decode(text), std::nullopt);
    }
    const std::string allowed = std::string(500, '[') + std::string(500, ']');
    EXPECT_TRUE(JSONValue::decode(allowed));
}

TEST(JSONValue, WritesCompactSortedAndUnescaped) {
    // NaN and infinity have no JSON form and are written as null. A byte that is not UTF-8 becomes
    // U+FFFD, the three bytes EF BF BD, while valid UTF-8 passes through unescaped. The number 1.0
    // keeps its fraction, so it decodes as a number again.
    const struct {
        JSONValue value;
        const char* text;
    } cases[] = {
        {JSONValue::object({{"b", 1}, {"a", 2}}), "{\"a\":2,\"b\":1}"},
        {JSONValue::object({{"url", "https://example.com/a"}}),
         "{\"url\":\"https://example.com/a\"}"},
        {JSONValue::object({{"x", std::nan("")}}), "{\"x\":null}"},
        {JSONValue::array({1, std::numeric_limits<double>::infinity(), -0.5}), "[1,null,-0.5]"},
        {JSONValue("caf\xC3\xA9 \xE2\x80\xA6"), "\"caf\xC3\xA9 \xE2\x80\xA6\""},
        {JSONValue("bad \xFF byte"), "\"bad \xEF\xBF\xBD byte\""},
        {JSONValue(std::int64_t{1}), "1"},
        {JSONValue(1.0), "1.0"},
        {JSONValue(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.jsonData(), c.text);
    }
}

// Written from the value itself, the text is the one the library writes for
// the same document: key order, escapes, number forms.
TEST(JSONValue, WritesWhatTheLibraryWritesForTheSameDocument) {
    // Raw literals leave the backslash escapes for the JSON parser to resolve. The third text is
    // an ordinary literal, so its UTF-8 bytes reach the parser directly.
    for (const std::string text : {
             R"({"b":1,"B":2,"a/b":3,"a":4,"\u00e9":5,"ab":6,"":7,"\u0000":8})",
             R"(["\"\\\/\b\f\n\r\t","\u0001\u001f\u007f","caf\u00e9 \ud83d\ude00"])",
             "[\"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80\"]",
             R"([0,-1,9223372036854775807,-9223372036854775808,1.0,1e2,-0.0,0.1,1E-7,2.5e300])",
             R"({"n":null,"t":true,"f":false,"e":[],"o":{},"l":[{}],"d":[[[{"x":[1]}]]]})",
         }) {
        SCOPED_TRACE(text);
        const auto decoded = JSONValue::decode(text);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->jsonData(), writeJSON(*parseUntrustedJSON(text)));
    }
}

// Members written one by one and put together read as the object written
// whole: keys in the writer's order and escaped as it escapes them.
TEST(JSONValue, ObjectDataIsTheObjectWrittenWhole) {
    const std::vector<JSONValue::Object> objects{
        {},
        {{"tools", JSONValue::array({1, "two", nullptr})}},
        {{"_meta", JSONValue::object({{"a/b", "c/d"}})},
         {"resultType", "complete"},
         {"tools", JSONValue::Array{}},
         {"ttlMs", 3600000},
         {"cacheScope", "private"},
         {"Z", 1.5},
         {"", false}},
        {{"quote\"and\\slash", "\u00e9\n\t"}, {"\u00e9", JSONValue::object({{"x", 1}})}},
    };
    for (const JSONValue::Object& object : objects) {
        const std::string whole = JSONValue(object).jsonText();
        SCOPED_TRACE(whole);
        std::vector<Bytes> texts;
        // Room for every member is reserved up front so that emplace_back never moves the earlier
        // texts while members is being filled from references to them.
        texts.reserve(object.size());
        JSONValue::MemberData members;
        for (const auto& [key, value] : object)
            members.emplace(key, texts.emplace_back(value.jsonData()));
        EXPECT_EQ(JSONValue::objectData(members), whole);
    }
}

TEST(JSONValue, EqualityFollowsCaseAndPayload) {
    const double nan = std::nan("");
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    EXPECT_NE(JSONValue(nan), JSONValue(nan));
    // The two zeros are equal although their bits differ, so the hash has to treat them alike too.
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_NE(JSONValue(true), JSONValue(1));
    EXPECT_NE(JSONValue(nullptr), JSONValue(false));
    // Canonically equivalent texts: precomposed and decomposed é.
    EXPECT_EQ(JSONValue("caf\xC3\xA9"), JSONValue("cafe\xCC\x81"));
    EXPECT_NE(JSONValue("cafe"), JSONValue("caf\xC3\xA9"));
    EXPECT_NE(JSONValue::array({1, 2}), JSONValue::array({2, 1}));
    EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 1}, {"b", 2}}));
}

TEST(JSONValue, HashAgreesWithEquality) {
    const auto decodedA = JSONValue::decode("{\"a\":1,\"b\":[true,\"caf\xC3\xA9\"]}");
    // The same document with its keys in another order and é written as e plus a combining accent.
    // The values are equal, so their hashes must match.
    const auto decodedB = JSONValue::decode("{\"b\":[true,\"cafe\xCC\x81\"],\"a\":1}");
    ASSERT_TRUE(decodedA && decodedB);
    EXPECT_EQ(*decodedA, *decodedB);
    EXPECT_EQ(decodedA->hash(), decodedB->hash());
    EXPECT_EQ(JSONValue(0.0).hash(), JSONValue(-0.0).hash());
    // These four look alike as text or convert to one another in C++, yet none equals another, so
    // the set keeps all of them.
    std::unordered_set<JSONValue> set{JSONValue(1), JSONValue(1.0), JSONValue("1"),
                                      JSONValue(true)};
    EXPECT_EQ(set.size(), 4u);
}

TEST(JSONValue, MemberAccessOnlyOnObjects) {
    const auto object = JSONValue::object({{"k", "v"}});
    ASSERT_NE(object["k"], nullptr);
    EXPECT_EQ(*object["k"], JSONValue("v"));
    EXPECT_EQ(object["missing"], nullptr);
    // The array contains an object that has "k", which shows that lookup does not search inside
    // elements.
    for (const auto& other :
         {JSONValue::array({JSONValue::object({{"k", 1}})}), JSONValue("k"), JSONValue()}) {
        EXPECT_EQ(other["k"], nullptr);
        EXPECT_EQ(other.objectValue(), nullptr);
    }
    EXPECT_EQ(JSONValue(3).stringValue(), nullptr);
    // A repeated key throws instead of letting one of the two values win.
    EXPECT_THROW(JSONValue::object({{"a", 1}, {"a", 2}}), std::invalid_argument);
}

} // namespace
} // namespace vantorel
