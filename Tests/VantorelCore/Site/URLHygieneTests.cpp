#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Site/URLHygiene.h>
#include <VantorelCore/Site/URLHygieneHeuristics.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using URLHygiene::Parts;
using URLHygiene::QueryEntry;
using URLHygiene::SlashRun;

TEST(URLHygiene, SplitsAsWritten) {
    struct Case {
        const char* text;
        std::optional<Parts> expected;
    };
    for (const Case& c : {
             Case{"https://user:pw@LOCALHOST:8080//a//b?x=1&y#top",
                  Parts{"https", "LOCALHOST:8080", "//a//b", "x=1&y"}},
             Case{"HTTP://example.com", Parts{"http", "example.com", "", std::nullopt}},
             Case{"https://example.com?", Parts{"https", "example.com", "", ""}},
             Case{"https://a@b@example.com/%2F?q?r#f?g",
                  Parts{"https", "example.com", "/%2F", "q?r"}},
             Case{"mailto:someone", Parts{"mailto", std::nullopt, "someone", std::nullopt}},
             Case{"example.com:8080/a", Parts{"example.com", std::nullopt, "8080/a", std::nullopt}},
             Case{"x:#frag", Parts{"x", std::nullopt, "", std::nullopt}},
             Case{"example.com/a", std::nullopt},
             Case{"1http://x", std::nullopt},
             Case{"ht tp://x", std::nullopt},
             Case{":x", std::nullopt},
         }) {
        EXPECT_EQ(URLHygiene::parts(c.text), c.expected) << c.text;
    }
}

TEST(URLHygiene, SlashRunsCountCodePoints) {
    EXPECT_EQ(URLHygiene::slashRuns("//a///b/c//"),
              (std::vector<SlashRun>{{0, 2}, {3, 3}, {9, 2}}));
    EXPECT_TRUE(URLHygiene::slashRuns("/a/b/").empty());
    EXPECT_TRUE(URLHygiene::slashRuns("").empty());
    // "é" is one code point, two bytes.
    EXPECT_EQ(URLHygiene::slashRuns("/\xC3\xA9//x"), (std::vector<SlashRun>{{2, 2}}));
}

TEST(URLHygiene, CollapsesSlashRuns) {
    EXPECT_EQ(URLHygiene::collapsingSlashRuns("//a///b/c//"), "/a/b/c/");
    EXPECT_EQ(URLHygiene::collapsingSlashRuns(""), "");
    EXPECT_EQ(URLHygiene::collapsingSlashRuns("/\xC3\xA9//x"), "/\xC3\xA9/x");
}

TEST(URLHygiene, QueryEntries) {
    const auto names = [](std::optional<std::string> query) {
        std::vector<std::optional<std::string>> result;
        for (const QueryEntry& entry : URLHygiene::queryEntries(query))
            result.push_back(entry.name);
        return result;
    };
    using Names = std::vector<std::optional<std::string>>;
    EXPECT_EQ(names("utm_source=x&utm_source=y&ref=&&flag&=z"),
              (Names{"utm_source", "utm_source", std::nullopt, std::nullopt, ""}));
    EXPECT_EQ(names("a=1&&b=2"), (Names{"a", "b"}));
    EXPECT_EQ(names("a&a=&a==&a==b&=1"),
              (Names{std::nullopt, std::nullopt, std::nullopt, "a", ""}));
    EXPECT_EQ(names("&"), Names{});
    EXPECT_EQ(names(""), Names{});
    EXPECT_EQ(names(std::nullopt), Names{});
    EXPECT_EQ(names("caf\xC3\xA9=1&a b=2&%20x=3&\x7F=4"),
              (Names{"caf%C3%A9", "a%20b", "%20x", "%7F"}));
}

TEST(URLHygieneHeuristics, ClampsAndCodesJSON) {
    for (auto [value, expected] : std::initializer_list<std::pair<std::int64_t, std::int64_t>>{
             {-5, 0}, {0, 0}, {3, 3}, {100, 100}, {250, 100}})
        EXPECT_EQ(URLHygieneHeuristics::clamped(value), expected) << value;
    EXPECT_EQ(URLHygieneHeuristics{}.maxQueryParameters, 3);

    const URLHygieneHeuristics heuristics{.maxQueryParameters = 7};
    EXPECT_EQ(writeJSON(heuristics.toJSON()), R"({"maxQueryParameters":7})");
    EXPECT_EQ(decodeStoredJSON<URLHygieneHeuristics>(R"({"maxQueryParameters":7,"x":1})"),
              heuristics);
    EXPECT_THROW(decodeStoredJSON<URLHygieneHeuristics>("{}"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<URLHygieneHeuristics>(R"({"maxQueryParameters":1.5})"),
                 DecodeError);
    EXPECT_THROW(decodeStoredJSON<URLHygieneHeuristics>(R"({"maxQueryParameters":null})"),
                 DecodeError);
    EXPECT_EQ(std::hash<URLHygieneHeuristics>{}(heuristics),
              std::hash<URLHygieneHeuristics>{}(URLHygieneHeuristics{.maxQueryParameters = 7}));
}

} // namespace
} // namespace vantorel
