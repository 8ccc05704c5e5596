#include <Tests/VantorelCrawler/HTML/ExtractorTestSupport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using HTMLExtractor::Limits;
using testing::extractFrom;

TEST(HeadMetadata, ReadsRobotsMetaElements) {
    const auto page = extractFrom("<meta name=\" Robots \" content=\" noindex \">"
                                  "<meta name=bingbot content=noarchive>"
                                  "<meta name=googlebot content=nosnippet>"
                                  "<meta name=otherbot content=none>");
    EXPECT_EQ(page.robotsMetaTags, (std::vector<RobotsMetaTag>{{"robots", "noindex", false},
                                                               {"bingbot", "noarchive", false},
                                                               {"googlebot", "nosnippet", false}}));
    // Only robots and googlebot contents, as written.
    EXPECT_EQ(page.robotsMeta, (std::vector<std::string>{" noindex ", "nosnippet"}));

    const auto capped = extractFrom("<meta name=robots content=a><meta name=robots content=b>",
                                    Limits{.robotsMeta = 1});
    EXPECT_EQ(capped.robotsMeta, std::vector<std::string>{"a"});
    EXPECT_EQ(capped.truncated, std::set{Truncation::robotsMeta});
}

TEST(HeadMetadata, ReadsDescriptionsViewportAndLanguage) {
    const auto page = extractFrom("<html lang><html lang=de-AT><html lang=fr>"
                                  "<meta name=description content=\" First \">"
                                  "<meta name=DESCRIPTION content=Second>"
                                  "<meta name=description>"
                                  "<meta name=viewport content=\" width=device-width \">"
                                  "<meta name=viewport content=other>");
    EXPECT_EQ(page.metaDescription, " First "); // the first, as written
    EXPECT_EQ(page.documentFacts.metaDescriptionCount, 3);
    EXPECT_EQ(page.documentFacts.metaDescriptions,
              (std::vector<std::string>{" First ", "Second", ""}));
    EXPECT_EQ(page.documentFacts.viewportCount, 2);
    EXPECT_EQ(page.documentFacts.viewport, "width=device-width");
    EXPECT_EQ(page.documentFacts.htmlLang, "de-AT"); // a bare lang reads as absent

    // A description without content counts, but sets nothing.
    EXPECT_EQ(extractFrom("<meta name=description>").metaDescription, std::nullopt);
}

TEST(HeadMetadata, ReadsOpenGraphAndSocialTags) {
    const auto page = extractFrom("<meta property=og:title name=og:title content=X>"
                                  "<meta property=OG:Image name=twitter:image content=I>"
                                  "<meta property=og:title content=Later>"
                                  "<meta name=twitter:card>");
    EXPECT_EQ(page.socialTags,
              (std::vector<SocialTag>{
                  {"og:title", SocialTag::Attribute::property, "X", std::nullopt},
                  {"og:image", SocialTag::Attribute::property, "I", std::nullopt},
                  {"twitter:image", SocialTag::Attribute::name, "I", std::nullopt},
                  {"og:title", SocialTag::Attribute::property, "Later", std::nullopt},
                  {"twitter:card", SocialTag::Attribute::name, std::nullopt, std::nullopt},
              }));
    EXPECT_EQ(page.openGraph,
              (std::map<std::string, std::string>{{"og:image", "I"}, {"og:title", "X"}}));

    const std::string longContent(2005, 'c');
    const std::string longKey = "og:" + std::string(130, 'k');
    const auto cut = extractFrom("<meta property=og:description content=" + longContent + ">" +
                                 "<meta property=" + longKey + " content=x>");
    ASSERT_EQ(cut.socialTags.size(), 1u);
    EXPECT_EQ(cut.socialTags[0].content, std::string(2000, 'c'));
    EXPECT_EQ(cut.socialTags[0].contentLength, 2005);
    EXPECT_EQ(cut.truncated, std::set{Truncation::socialTags}); // the long key

    const auto full = extractFrom("<meta property=og:a content=1><meta property=og:b content=2>",
                                  Limits{.socialTags = 1});
    EXPECT_EQ(full.socialTags.size(), 1u);
    EXPECT_EQ(full.truncated, std::set{Truncation::socialTags});
}

TEST(HeadMetadata, ReadsTheFirstUsableRefresh) {
    const auto delayOnly = extractFrom("<meta http-equiv=Refresh content=5>");
    EXPECT_EQ(delayOnly.metaRefresh,
              (MetaRefresh{.delay = 5, .target = std::nullopt, .content = "5", .inHead = true}));

    // A target that cannot be read even percent-encoded gives no refresh;
    // the next one is taken.
    const auto second = extractFrom("<meta http-equiv=refresh content='0; url=http://[bad'>"
                                    "<p>x</p><meta http-equiv=refresh content='1; url=/next'>"
                                    "<meta http-equiv=refresh content='2; url=/last'>");
    EXPECT_EQ(second.metaRefresh, (MetaRefresh{.delay = 1,
                                               .target = "https://example.com/next",
                                               .content = "1; url=/next",
                                               .inHead = false}));

    // An unsafe but readable target is encoded; the content never keeps a password.
    const auto encoded =
        extractFrom("<meta http-equiv=refresh content=\"0;URL='https://u:p@example.com/a b'\">");
    ASSERT_TRUE(encoded.metaRefresh);
    EXPECT_EQ(encoded.metaRefresh->target, "https://example.com/a%20b");
    EXPECT_EQ(encoded.metaRefresh->content, "0;URL='https://example.com/a b'");

    // A target of another scheme is a refresh without target.
    EXPECT_EQ(extractFrom("<meta http-equiv=refresh content='0; url=ftp://example.com/'>")
                  .metaRefresh->target,
              std::nullopt);
    // Inside noscript the element is not live.
    EXPECT_EQ(extractFrom("<noscript><meta http-equiv=refresh content=0></noscript>").metaRefresh,
              std::nullopt);
}

TEST(HeadMetadata, ReadsTheUpgradePolicyOnlyFromLiveHeadElements) {
    const std::string policy =
        "<meta http-equiv=Content-Security-Policy content=\"upgrade-insecure-requests\">";
    EXPECT_TRUE(extractFrom(policy).upgradesInsecureRequests);
    EXPECT_FALSE(extractFrom("<p>x</p>" + policy).upgradesInsecureRequests);
    EXPECT_FALSE(extractFrom("<noscript>" + policy + "</noscript>").upgradesInsecureRequests);
    EXPECT_FALSE(extractFrom("<meta http-equiv=\"content-security-policy \" "
                             "content=upgrade-insecure-requests>")
                     .upgradesInsecureRequests); // lower-cased, not trimmed
}

TEST(HeadMetadata, ReadsCanonicalLinksAsWritten) {
    const auto page = extractFrom("<link rel=\"Canonical\" href=\" /a \">"
                                  "<link rel=canonical media=print hreflang href=/b>"
                                  "<link rel=canonical href=\"https://u:p@example.com/c\">"
                                  "<p>body</p><link rel=canonical href=/d>");
    EXPECT_EQ(page.canonicalHrefs,
              (std::vector<std::string>{"/a", "/b", "https://example.com/c", "/d"}));
    ASSERT_EQ(page.canonicalLinks.size(), 4u);
    EXPECT_EQ(page.canonicalLinks[0], (CanonicalLink{.href = "/a", .inBody = false}));
    EXPECT_EQ(page.canonicalLinks[1].ignoredAttributes,
              (std::vector<std::string>{"hreflang", "media"}));
    EXPECT_EQ(page.canonicalLinks[1].ignoredAttributeValues,
              (std::map<std::string, std::string>{{"hreflang", ""}, {"media", "print"}}));
    EXPECT_TRUE(page.canonicalLinks[3].inBody);

    const auto capped = extractFrom("<link rel=canonical href=/a><link rel=canonical href=/b>",
                                    Limits{.canonicals = 1});
    EXPECT_EQ(capped.canonicalLinks.size(), 1u);
    EXPECT_EQ(capped.truncated, std::set{Truncation::canonicals});
}

TEST(HeadMetadata, ReadsHreflangAlternates) {
    const auto page = extractFrom("<link rel=alternate hreflang=\" en \" href=/en/>"
                                  "<link rel=alternate hreflang=de href=https://example.com/de/>"
                                  "<link rel=alternate hreflang=\"\" href=//u:p@example.org/x>"
                                  "<link rel=alternate hreflang=fr href=ftp://u:p@example.net/fr>"
                                  "<link rel=alternate hreflang href=/bare>"
                                  "<link rel=alternate href=/none>");
    EXPECT_EQ(page.hreflang, (std::vector<PageSnapshot::HreflangAlternate>{
                                 {"en", "https://example.com/en/", "/en/", std::nullopt},
                                 {"de", "https://example.com/de/", std::nullopt, std::nullopt},
                                 {"", "https://example.org/x", "//example.org/x", std::nullopt},
                                 // Unresolvable: as written, without credentials.
                                 {"fr", "ftp://example.net/fr", std::nullopt, std::nullopt},
                             }));

    const auto capped = extractFrom(
        "<link rel=alternate hreflang=a href=/a><link rel=alternate hreflang=b href=/b>",
        Limits{.hreflang = 1});
    EXPECT_EQ(capped.hreflang.size(), 1u);
    EXPECT_EQ(capped.truncated, std::set{Truncation::hreflang});
}

TEST(HeadMetadata, RemovesCredentialsFromOpenGraphURLs) {
    const auto page =
        extractFrom("<meta property=og:url content=\"https://user:secret@example.com/p\">");
    EXPECT_EQ(page.openGraph.at("og:url"), "https://example.com/p");
    ASSERT_EQ(page.socialTags.size(), 1u);
    EXPECT_EQ(page.socialTags[0].content, "https://example.com/p");
    // Other contents stay as written.
    EXPECT_EQ(
        extractFrom("<meta property=og:title content=\"a@b //c@d\">").openGraph.at("og:title"),
        "a@b //c@d");
}

} // namespace
} // namespace vantorel
