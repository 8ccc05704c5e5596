#include <Tests/Support/JSONTokens.h>
#include <VantorelCore/JSON/JSONOutput.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::emitTokens;

TEST(JSONOutput, TextIsWhatWriteJSONGivesTheTree) {
    std::string controls;
    for (char c = 0; c < 0x20; ++c)
        controls += c;
    controls += "\x7f \" \\ / \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const struct {
        const char* name;
        Json value;
    } cases[] = {
        {"scalars", Json::array({nullptr, true, false, 0, -1, "", "text"})},
        {"integers at their limits", Json::array({std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max(),
                                                  std::numeric_limits<std::uint64_t>::max()})},
        {"numbers in the library's own form",
         Json::array({0.1, 1.0, -0.0, 1e300, 5e-324, 123456789.125, -2.5e-8})},
        {"escapes and control characters", Json{{"text", controls}}},
        {"invalid UTF-8 repaired",
         Json::array({std::string("a\xC3"), std::string("\xFF\xFE"), std::string("\xE2\x82 x"),
                      std::string("\xF0\x9F\x98"), std::string("ok \xC0\xAF")})},
        {"invalid UTF-8 in a key", Json{{std::string("k\xFF/"), 1}}},
        {"empty containers",
         Json{{"array", Json::array()}, {"object", Json::object()}, {"list", {Json::object()}}}},
        {"keys in byte order",
         Json{{"b", 1}, {"B", 2}, {"a/b", 3}, {"a", 4}, {"\xC3\xA9", 5}, {"ab", 6}, {"", 7}}},
        {"nesting",
         Json{{"pages",
               {{{"url", "https://example.com/a"}, {"links", {{{"href", "/b"}}, {{"href", "/c"}}}}},
                {{"url", "https://example.com/b"}, {"links", Json::array()}}}},
              {"count", 2},
              {"deep", {{"x", {{"y", {{"z", Json::array({Json::array({1})})}}}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool escapeSlashes : {false, true}) {
            SCOPED_TRACE(escapeSlashes);
            JSONText text({.escapeSlashes = escapeSlashes});
            emitTokens(text, c.value);
            EXPECT_EQ(text.take(), writeJSON(c.value, {.escapeSlashes = escapeSlashes}));
            // A tree given whole goes in as the same text.
            JSONText whole({.escapeSlashes = escapeSlashes});
            whole.beginArray();
            whole.value(c.value);
            whole.endArray();
            EXPECT_EQ(whole.take(),
                      writeJSON(Json::array({c.value}), {.escapeSlashes = escapeSlashes}));
        }
        JSONTree tree;
        emitTokens(tree, c.value);
        EXPECT_EQ(tree.take(), c.value);
    }
}

TEST(JSONOutput, NumbersThatAreNotFiniteAreRefused) {
    for (const double number : {std::nan(""), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(number);
        JSONText text;
        EXPECT_THROW(text.number(number), EncodeError);
        JSONTree tree;
        EXPECT_THROW(tree.number(number), EncodeError);
        JSONText whole;
        EXPECT_THROW(whole.value(Json::array({1, number})), EncodeError);
    }
}

} // namespace
} // namespace vantorel
