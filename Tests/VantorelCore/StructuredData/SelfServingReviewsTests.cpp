#include <VantorelCore/StructuredData/SelfServingReviews.h>

#include <gtest/gtest.h>

namespace vantorel::GoogleStructuredData {
namespace {

constexpr std::string_view site = "https://example.com/products/lamp";

std::string schema(std::string_view members) {
    return R"({"@context": "https://schema.org", )" + std::string(members) + "}";
}

std::vector<SelfServing> selfServing(const std::vector<std::string>& jsonLD,
                                     std::string_view siteURL = site) {
    const StructuredDataDocument document(jsonLD);
    EXPECT_FALSE(document.isPartial()) << jsonLD.front();
    return selfServingReviews(document, siteURL);
}

std::string organization(std::string_view url, std::string_view extra = {}) {
    return schema(R"("@type": "Organization", "name": "Acme", "url": ")" + std::string(url) +
                  R"(", "aggregateRating": {"@type": "AggregateRating", "ratingValue": "4.8"})" +
                  std::string(extra));
}

TEST(SelfServingReviews, OrganizationRatingItself) {
    const auto found = selfServing({organization("https://example.com/")});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (SelfServing{"jsonld#1",
                                     {"Organization"},
                                     "https://example.com/",
                                     "https://example.com/",
                                     {"aggregateRating"}}));
}

TEST(SelfServingReviews, HomeAddresses) {
    struct Case {
        const char* url;
        const char* siteURL;
        std::optional<std::string> root;
    };
    const Case cases[] = {
        {"/", "https://example.com/a", "https://example.com/"},
        {"https://www.example.com", "https://example.com/a", "https://www.example.com/"},
        {"HTTP://EXAMPLE.COM/", "https://example.com/a", "http://example.com/"},
        {"https://example.com/#top", "https://example.com/a", "https://example.com/"},
        {"https://example.com/", "https://www.example.com/a", "https://example.com/"},
        {"https://example.com/about", "https://example.com/a", std::nullopt},
        {"https://other.com/", "https://example.com/a", std::nullopt},
        {"https://example.com/?ref=1", "https://example.com/a", std::nullopt},
        {"https://example.com/?", "https://example.com/a", std::nullopt},
        {"ftp://example.com/", "https://example.com/a", std::nullopt},
        {"https://shop.example.com/", "https://example.com/a", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = selfServing({organization(c.url)}, c.siteURL);
        if (!c.root) {
            EXPECT_TRUE(found.empty()) << c.url;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.url;
        EXPECT_EQ(found[0].url, c.url);
        EXPECT_EQ(found[0].siteURL, *c.root) << c.url;
    }
}

TEST(SelfServingReviews, WhatTiesRatingsToTheOrganization) {
    struct Case {
        const char* label;
        std::vector<std::string> jsonLD;
        std::vector<std::string> properties; // empty: no result
    };
    const Case cases[] = {
        {"a review elsewhere names it",
         {schema(R"("@type": "Organization", "@id": "#org", "url": "https://example.com/")"),
          schema(R"("@type": "Review", "itemReviewed": {"@id": "#org"}, "author": "A")")},
         {"itemReviewed"}},
        {"review as plain text",
         {schema(R"("@type": "Organization", "url": "https://example.com/", "review": "Great")")},
         {}},
        {"review as an unresolved reference",
         {schema(
             R"("@type": "Organization", "url": "https://example.com/", "review": {"@id": "#r"})")},
         {"review"}},
        {"reviews as an untyped object",
         {schema(
             R"("@type": "Organization", "url": "https://example.com/", "reviews": {"author": "A"})")},
         {"reviews"}},
        {"review of another type",
         {schema(
             R"("@type": "Organization", "url": "https://example.com/", "review": {"@type": "Person", "name": "A"})")},
         {}},
        {"several ties, sorted",
         {schema(R"("@type": "LocalBusiness", "@id": "#org", "url": "https://example.com/",
                    "review": {"@type": "Review", "author": "A"},
                    "aggregateRating": {"@type": "AggregateRating", "ratingValue": "5"})"),
          schema(
              R"("@type": "AggregateRating", "itemReviewed": {"@id": "#org"}, "ratingValue": "5")")},
         {"aggregateRating", "itemReviewed", "review"}},
        {"a person is no organization",
         {schema(
             R"("@type": "Person", "url": "https://example.com/", "review": {"@type": "Review", "author": "A"})")},
         {}},
    };
    for (const Case& c : cases) {
        const auto found = selfServing(c.jsonLD);
        if (c.properties.empty()) {
            EXPECT_TRUE(found.empty()) << c.label;
        } else {
            ASSERT_EQ(found.size(), 1u) << c.label;
            EXPECT_EQ(found[0].ratingProperties, c.properties) << c.label;
        }
    }
}

TEST(SelfServingReviews, OneEntryForTheFirstQualifyingOrganization) {
    const auto found = selfServing(
        {organization("https://example.com/"),
         schema(
             R"("@type": "Corporation", "url": ["https://example.com/about", "https://www.example.com/"],
                                        "review": {"@type": "Review", "author": "B"})")});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, "jsonld#1");
}

TEST(SelfServingReviews, CredentialsInTheUrlAreNeverShown) {
    const auto found = selfServing({organization("https://admin:secret@example.com/")});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, "https://example.com/");
    EXPECT_EQ(found[0].siteURL, "https://example.com/");
}

TEST(SelfServingReviews, SiteAddressMustHaveAHost) {
    for (const char* siteURL : {"not an address", "/relative/path", "mailto:info@example.com", ""})
        EXPECT_TRUE(selfServing({organization("https://example.com/")}, siteURL).empty())
            << siteURL;
    // An address whose host is empty names no site, not even for a url of "/".
    for (const char* siteURL : {"http:///", "https:///index.html", "file:///index.html"}) {
        EXPECT_TRUE(selfServing({organization("/")}, siteURL).empty()) << siteURL;
        EXPECT_TRUE(selfServing({organization("http:///")}, siteURL).empty()) << siteURL;
    }
}

TEST(SelfServingReviews, SiteHomeTest) {
    EXPECT_TRUE(isSiteHomeURL("//example.com", "example.com", "https://example.com/x"));
    EXPECT_TRUE(isSiteHomeURL("http://www.Example.com", "example.com", "https://example.com/x"));
    EXPECT_FALSE(
        isSiteHomeURL("https://www.www.example.com/", "example.com", "https://example.com/x"));
    EXPECT_FALSE(isSiteHomeURL("not a url", "example.com", "https://example.com/x"));
}

} // namespace
} // namespace vantorel::GoogleStructuredData
