#include <VantorelCore/HTTPFacts/RedirectClassification.h>
#include <VantorelCore/HTTPFacts/RedirectNormalization.h>
#include <VantorelCore/HTTPFacts/RedirectPermanence.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using N = RedirectNormalization;
using Set = std::set<RedirectNormalization>;

TEST(RedirectNormalization, BetweenTwoURLs) {
    struct Case {
        const char* from;
        const char* to;
        std::optional<Set> expected;
    };
    const Case cases[] = {
        {"http://a.example/docs", "https://a.example/docs/", Set{N::httpToHTTPS, N::trailingSlash}},
        {"https://a.example/", "https://www.a.example/", Set{N::www}},
        {"https://www.a.example/", "https://a.example/", Set{N::www}},
        {"http://www.a.example/x/", "https://a.example/x",
         Set{N::httpToHTTPS, N::www, N::trailingSlash}},
        {"https://a.example/x?q=1", "https://a.example/x/?q=1", Set{N::trailingSlash}},
        {"HTTP://a.example/x", "https://a.example/x", Set{N::httpToHTTPS}},
        // Nothing changed, or only letter case, or only the fragment.
        {"https://a.example/x", "https://a.example/x", std::nullopt},
        {"HTTPS://A.Example/x", "https://a.example/x", std::nullopt},
        {"https://a.example", "https://a.example/", std::nullopt},
        {"https://a.example/x#one", "https://a.example/x#two", std::nullopt},
        {"https://u:p@a.example/x", "https://a.example/x", std::nullopt},
        // Changes that are no normalisation.
        {"https://a.example/x", "http://a.example/x", std::nullopt},
        {"ftp://a.example/x", "https://a.example/x", std::nullopt},
        {"https://a.example/x", "https://a.example:443/x", std::nullopt},
        {"https://a.example:8443/x", "https://a.example:8443/x/", Set{N::trailingSlash}},
        {"https://a.example:8443/x", "https://a.example:9443/x", std::nullopt},
        {"https://a.example/x?q=1", "https://a.example/x?q=2", std::nullopt},
        {"https://a.example/x", "https://a.example/x?", std::nullopt},
        {"https://a.example/", "https://www.www.a.example/", std::nullopt},
        {"https://a.example/x", "https://b.example/x", std::nullopt},
        {"https://a.example/X", "https://a.example/x/", std::nullopt},
        {"https://a.example/x", "https://a.example/x//", std::nullopt},
        {"https://a.example/x", "/x/", std::nullopt},
        {"https://a.example/x", "not a url", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(redirectNormalizations(c.from, c.to), c.expected);
    }
}

TEST(RedirectNormalization, EmptyHostsCountAsPresent) {
    EXPECT_EQ(redirectNormalizations("http:///x", "https:///x"), (Set{N::httpToHTTPS}));
}

TEST(RedirectNormalization, OrderedByDeclaration) {
    EXPECT_LT(N::httpToHTTPS, N::www);
    EXPECT_LT(N::www, N::trailingSlash);
}

TEST(RedirectClassification, WebSchemes) {
    using RedirectClassification::targetScheme;
    using RedirectClassification::webScheme;
    EXPECT_EQ(webScheme("HTTPS://a.example/"), "https");
    EXPECT_EQ(webScheme("http://a.example"), "http");
    EXPECT_EQ(webScheme("http:///path"), std::nullopt);
    EXPECT_EQ(webScheme("ftp://a.example/"), std::nullopt);
    EXPECT_EQ(webScheme("/relative"), std::nullopt);
    EXPECT_EQ(webScheme("https://a example/"), std::nullopt);

    EXPECT_EQ(targetScheme(std::nullopt, 9000), std::nullopt);
    EXPECT_EQ(targetScheme("https://a.example/x", std::nullopt), "https");
    // A target stored cut at 8192 characters that no longer parses is judged
    // by its scheme and authority.
    const std::string cut = "http://a.example/" + std::string(8000, 'a') + "%4";
    EXPECT_EQ(webScheme(cut), std::nullopt);
    EXPECT_EQ(targetScheme(cut, 9000), "http");
    EXPECT_EQ(targetScheme(cut, std::nullopt), std::nullopt);
    EXPECT_EQ(targetScheme("https://a.example?%zz", 9000), "https");
    EXPECT_EQ(targetScheme("https://%zz/", 9000), std::nullopt);
    EXPECT_EQ(targetScheme("a.example/%zz", 9000), std::nullopt);
}

TEST(RedirectClassification, StatusSetsAndPermanence) {
    for (const std::int64_t code : {301, 302, 303, 307, 308})
        EXPECT_TRUE(RedirectClassification::isRedirectStatus(code)) << code;
    for (const std::int64_t code : {300, 304, 305, 306, 200, 0})
        EXPECT_FALSE(RedirectClassification::isRedirectStatus(code)) << code;
    for (const std::int64_t code : {302, 303, 307})
        EXPECT_TRUE(RedirectClassification::isTemporaryRedirectStatus(code)) << code;
    for (const std::int64_t code : {301, 308, 300})
        EXPECT_FALSE(RedirectClassification::isTemporaryRedirectStatus(code)) << code;

    EXPECT_EQ(redirectPermanence(301), RedirectPermanence::permanent);
    EXPECT_EQ(redirectPermanence(308), RedirectPermanence::permanent);
    EXPECT_EQ(redirectPermanence(303), RedirectPermanence::temporary);
    EXPECT_EQ(redirectPermanence(300), RedirectPermanence::other);
    EXPECT_EQ(redirectPermanence(306), RedirectPermanence::other);
    EXPECT_EQ(redirectPermanence(200), RedirectPermanence::other);
}

TEST(RedirectClassification, AbbreviationCountsCharacters) {
    using RedirectClassification::abbreviated;
    const std::string exactly200(200, 'a');
    EXPECT_EQ(abbreviated(exactly200), exactly200);
    EXPECT_EQ(abbreviated(exactly200 + "b"), exactly200 + "\u2026 (201 characters)");
    // "e" with a combining accent is one character of three bytes.
    std::string accented;
    for (int i = 0; i < 200; ++i)
        accented += "e\u0301";
    EXPECT_EQ(abbreviated(accented), accented);
    EXPECT_EQ(abbreviated(accented + "\U0001F600"), accented + "\u2026 (201 characters)");
}

} // namespace
} // namespace vantorel
