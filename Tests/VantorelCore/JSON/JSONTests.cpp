/*
 * Checks the coding between C++ values and JSON text, and the rules for reading and writing that
 * text. Swatch, a small record with required, optional and enum members, is encoded, written and
 * decoded back, and is then decoded from texts that break its types. The text tests cover what
 * writing refuses or repairs, and how input from outside is turned away with an empty result where
 * unreadable stored text throws a DecodeError.
 */
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {

enum class Tint { warm, cool_blue };
// A specialization has to stand in the namespace of its template or one around it, so this and
// Tint come before the unnamed namespace. The strings are matched exactly: "warm" decodes, "Warm"
// is refused.
template <>
struct EnumTable<Tint> {
    static constexpr std::array entries{EnumEntry{Tint::warm, "warm"},
                                        EnumEntry{Tint::cool_blue, "cool_blue"}};
};

namespace {

struct Swatch {
    std::string name;
    std::int64_t count = 0;
    std::optional<double> share;
    std::optional<std::vector<Tint>> tints;
    bool operator==(const Swatch&) const = default;

    Json toJSON() const {
        Json json = Json::object();
        json::put(json, "name", name);
        json::put(json, "count", count);
        json::putIfPresent(json, "share", share);
        json::putIfPresent(json, "tints", tints);
        return json;
    }
    static Swatch fromJSON(const Json& json) {
        // The braces fill the struct by position, so the order here has to follow the order in
        // which the fields are declared.
        return {json::required<std::string>(json, "name"),
                json::required<std::int64_t>(json, "count"), json::optional<double>(json, "share"),
                json::optional<std::vector<Tint>>(json, "tints")};
    }
};

TEST(JSONCoding, RoundTripsARecordAndLeavesAbsentValuesOut) {
    const Swatch full{"a/b", 3, 0.5, std::vector{Tint::cool_blue, Tint::warm}};
    EXPECT_EQ(decodeStoredJSON<Swatch>(writeJSON(json::encode(full))), full);

    const Swatch bare{"x", 1, std::nullopt, std::nullopt};
    EXPECT_EQ(writeJSON(json::encode(bare)), R"({"count":1,"name":"x"})");
    // An empty list is a present value and has to come back as one, not as an absent member.
    const Swatch emptyList{"x", 1, std::nullopt, std::vector<Tint>{}};
    EXPECT_EQ(decodeStoredJSON<Swatch>(writeJSON(json::encode(emptyList))), emptyList);
}

TEST(JSONCoding, DecodingIsStrictAboutTypes) {
    struct Case {
        const char* text;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"name":"x","count":2})", true},
        {R"({"name":"x","count":2.0})", true},   // a whole number with a fraction part
        {R"({"name":"x","count":1.5})", false},  // not an integer
        {R"({"name":"x","count":true})", false}, // a bool is not an integer
        {R"({"name":"x","count":"2"})", false},  // nor is a string
        {R"({"name":"x","count":18446744073709551615})", false}, // beyond int64
        {R"({"name":"x"})", false},                              // required key missing
        {R"({"name":"x","count":null})", false},                 // null counts as missing
        {R"({"name":"x","count":1,"share":null})", true},        // null optional reads as absent
        {R"({"name":"x","count":1,"share":"0.5"})", false},      // optional of the wrong type
        {R"({"name":"x","count":1,"tints":["warm","Warm"]})", false}, // unknown raw value
        {R"({"name":"x","count":1,"extra":{"ignored":true}})", true}, // unknown keys ignored
        {R"(["name"])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.decodes)
            EXPECT_NO_THROW(decodeStoredJSON<Swatch>(c.text));
        else
            EXPECT_THROW(decodeStoredJSON<Swatch>(c.text), DecodeError);
    }
}

TEST(JSONCoding, UnsignedValuesKeepTheirWholeRange) {
    constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(writeJSON(json::encode(largest)), "18446744073709551615");
    EXPECT_EQ(decodeStoredJSON<std::uint64_t>("18446744073709551615"), largest);
    EXPECT_EQ(decodeStoredJSON<std::uint64_t>("5.0"), 5u);
    EXPECT_EQ(writeJSON(json::encode(std::numeric_limits<std::int64_t>::min())),
              "-9223372036854775808");
    // Values out of range are refused rather than wrapped: -1 would become the largest uint64,
    // 4294967296 (2^32) would become 0 as a uint32, and 18446744073709551615 would become -1 as an
    // int64.
    EXPECT_THROW(decodeStoredJSON<std::uint64_t>("-1"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<std::uint32_t>("4294967296"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<std::int64_t>("18446744073709551615"), DecodeError);
}

TEST(JSONCoding, DecodeErrorsNameThePath) {
    try {
        decodeStoredJSON<std::vector<Swatch>>(
            R"([{"name":"a","count":1},{"name":"b","count":1,"tints":["warm",3]}])");
        // Without this, a decode that threw nothing would pass the test.
        FAIL() << "expected a decode error";
    } catch (const DecodeError& error) {
        // Indexes count from 0: the second swatch, and in its tints the second entry, the 3 that
        // is not a string.
        EXPECT_EQ(error.path(), "[1].tints[1]");
    }
}

TEST(JSONText, WritesSortedKeysAndEscapesSlashesOnlyWhenAsked) {
    Json value = {{"b", "http://x/y"}, {"a", 1}};
    EXPECT_EQ(writeJSON(value), R"({"a":1,"b":"http://x/y"})");
    EXPECT_EQ(writeJSON(value, {.escapeSlashes = true}), R"({"a":1,"b":"http:\/\/x\/y"})");
}

TEST(JSONText, RefusesNonFiniteNumbersAndRepairsInvalidUTF8) {
    // The infinity sits in a list inside an object, so the check has to reach nested values.
    EXPECT_THROW(writeJSON(Json{{"deep", {1.0, std::numeric_limits<double>::infinity()}}}),
                 EncodeError);
    EXPECT_THROW(json::encode(std::nan("")), EncodeError);
    // The byte FF becomes U+FFFD, which is EF BF BD in UTF-8. The literals are split because a hex
    // escape takes in every hex digit that follows, and the b would become part of it.
    EXPECT_EQ(writeJSON(Json(std::string("a\xFF"
                                         "b"))),
              "\"a\xEF\xBF\xBD"
              "b\"");
}

TEST(JSONText, UntrustedInputNeverThrows) {
    EXPECT_FALSE(parseUntrustedJSON("1e400"));
    EXPECT_FALSE(parseUntrustedJSON("{\"a\":"));
    EXPECT_FALSE(parseUntrustedJSON(""));
    EXPECT_FALSE(parseUntrustedJSON("[1] trailing"));
    // The length is given because a std::string made from the bare literal would end at the NUL
    // and hold valid JSON. Here 14 characters of JSON, the NUL and 7 more make 22.
    EXPECT_FALSE(parseUntrustedJSON(std::string("{\"entries\":[]}\0garbage", 22)));
    EXPECT_FALSE(parseUntrustedJSON(std::string("[\"a\0b\"]", 7)));
    EXPECT_THROW(parseStoredJSON(std::string("[1]\0", 4)), DecodeError);
    EXPECT_FALSE(parseUntrustedJSON(std::string(100000, '[') + std::string(100000, ']')));
    ASSERT_TRUE(parseUntrustedJSON(R"({"a":[1,2,{"b":null}]})"));

    const auto depth = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(parseUntrustedJSON(depth(untrustedJSONMaxDepth)));
    EXPECT_FALSE(parseUntrustedJSON(depth(untrustedJSONMaxDepth + 1)));
}

TEST(JSONText, UntrustedInputRefusedSaysWhy) {
    // The problem in plain words with its place; what the parser last read
    // is the site's text and stays out.
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"[1,]", "unexpected ']' at line 1, column 4"},
        {"{\"a\": 1, \"b\": ", "unexpected end of input at line 1, column 15"},
        {"{\"name\": tru}", "invalid literal at line 1, column 13"},
        {"\"one\ntwo\"",
         "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n at "
         "line 2, column 0"},
        {"", "unexpected end of input at line 1, column 1"},
        {"1e400", "number overflow parsing '1e400'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto refused = parseUntrustedJSONExplained(c.text);
        EXPECT_FALSE(refused.value);
        EXPECT_EQ(refused.error, c.error);
    }
    EXPECT_EQ(parseUntrustedJSONExplained(std::string("[1]\0", 4)).error,
              "The text holds a NUL byte.");
    EXPECT_EQ(parseUntrustedJSONExplained("[[[1]]]", 2).error, "Nested deeper than 2 levels.");

    // A JSON null is a value that was read, so the optional holds it; an empty optional would mean
    // a refusal.
    const auto scalar = parseUntrustedJSONExplained("null");
    ASSERT_TRUE(scalar.value);
    EXPECT_TRUE(scalar.value->is_null());
    EXPECT_EQ(scalar.error, "");
}

} // namespace
} // namespace vantorel
