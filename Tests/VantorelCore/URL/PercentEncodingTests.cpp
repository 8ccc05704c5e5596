#include <VantorelCore/URL/PercentEncoding.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(PercentEncoding, EncodesUnsafeCharacters) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {
             Case{"a b", "a%20b"},
             Case{"\xC3\xBC", "%C3%BC"},
             Case{"\"", "%22"},
             Case{"`", "%60"},
             Case{"<>{}|^", "%3C%3E%7B%7D%7C%5E"},
             Case{"a%20b", "a%20b"}, // existing escapes stay
             Case{"100%", "100%"},   // so does a lone "%"
             Case{"a\\b[c]#d", "a\\b[c]#d"},
             Case{"\x7F\x01", "%7F%01"},
             Case{"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
             Case{"  \t/x y\n ", "/x%20y"}, // trimmed first
             Case{"\xE2\x80\xA8/a\xC2\xA0", "/a"},
             Case{"   ", ""},
             Case{"", ""},
         }) {
        EXPECT_EQ(percentEncodeUnsafeCharacters(c.text), c.expected) << c.text;
    }
}

TEST(PercentEncoding, DecodesWellFormedEscapesOnly) {
    EXPECT_EQ(percentDecodedBytes("a%20b%2f%2F%zz%4%"), "a b//%zz%4%");
    EXPECT_EQ(percentDecodedBytes("%FF"), "\xFF");
    EXPECT_EQ(percentDecoded("%FF%C3%BC"), "\xEF\xBF\xBD\xC3\xBC");
    EXPECT_TRUE(hasWellFormedEscapes("a%41%aF"));
    EXPECT_FALSE(hasWellFormedEscapes("a%4"));
    EXPECT_FALSE(hasWellFormedEscapes("%"));
}

} // namespace
} // namespace vantorel
