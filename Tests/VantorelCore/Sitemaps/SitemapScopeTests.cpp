#include <VantorelCore/Sitemaps/SitemapMembership.h>
#include <VantorelCore/Sitemaps/SitemapScope.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Basis = SitemapScope::Basis;
using Violation = SitemapScope::Violation;
using Parts = SitemapScope::Parts;

TEST(SitemapScope, PartsAndOrigins) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> origins{
        {"HTTPS://Example.COM:443", "https://example.com"},
        {"http://example.com:80/a", "http://example.com"},
        {"http://example.com:443/a", "http://example.com:443"},
        {"https://example.com:8443/a?q#f", "https://example.com:8443"},
        {"https://[::1]:8080/x", "https://[::1]:8080"},
        {"https://[2001:DB8::1]/x", "https://[2001:db8::1]"},
        {"ftp://example.com/", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"/relative/path", std::nullopt},
        {"https:///nohost", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& [url, origin] : origins) {
        const auto parts = Parts::parse(url);
        EXPECT_EQ(parts ? std::optional(parts->origin()) : std::nullopt, origin) << url;
    }
    EXPECT_EQ(Parts::parse("https://example.com"),
              (Parts{.scheme = "https", .host = "example.com", .port = 443, .path = "/"}));
    EXPECT_EQ(Parts::parse("https://example.com/A%2fb/./c")->path, "/A%2fb/./c");
}

TEST(SitemapScope, LocationAndRobotsScopes) {
    EXPECT_EQ(SitemapScope::location("https://a.example/sitemaps/posts.xml"),
              (SitemapScope{"https://a.example", "/sitemaps/", Basis::location}));
    EXPECT_EQ(SitemapScope::location("https://a.example/sitemap.xml"),
              (SitemapScope{"https://a.example", "/", Basis::location}));
    EXPECT_EQ(SitemapScope::location("https://a.example"),
              (SitemapScope{"https://a.example", "/", Basis::location}));
    EXPECT_EQ(SitemapScope::location("https://a.example/a/b/?x=/c/"),
              (SitemapScope{"https://a.example", "/a/b/", Basis::location}));
    EXPECT_EQ(SitemapScope::robotsTxt("http://A.example:8080/robots.txt"),
              (SitemapScope{"http://a.example:8080", "/", Basis::robotsTxt}));
    EXPECT_EQ(SitemapScope::location("ftp://a.example/s.xml"), std::nullopt);
    EXPECT_EQ(SitemapScope::robotsTxt("/robots.txt"), std::nullopt);
}

TEST(SitemapScope, ContainmentAndViolations) {
    const auto blog = SitemapScope::location("https://example.com/blog/sitemap.xml").value();
    const std::vector<std::pair<std::string, std::optional<Violation>>> cases{
        {"https://example.com/blog/", std::nullopt},
        {"https://example.com/blog/post?x=1#y", std::nullopt},
        {"HTTPS://EXAMPLE.COM:443/blog/post", std::nullopt},
        {"https://example.com/blog", Violation::path},
        {"https://example.com/Blog/post", Violation::path},
        {"https://example.com/blog%2Fpost", Violation::path},
        {"http://example.com/blog/post", Violation::scheme},
        {"https://www.example.com/blog/post", Violation::host},
        {"https://other.example/blog/post", Violation::host},
        {"https://example.com:8443/blog/post", Violation::port},
        {"/blog/post", Violation::notHTTP},
        {"mailto:someone@example.com", Violation::notHTTP},
        {"ftp://example.com/blog/x", Violation::notHTTP},
        {"https:///blog/x", Violation::notHTTP},
    };
    for (const auto& [url, violation] : cases) {
        EXPECT_EQ(blog.violation(url), violation) << url;
        EXPECT_EQ(blog.contains(url), !violation) << url;
    }
    const auto root = SitemapScope::location("https://example.com/sitemap.xml").value();
    EXPECT_TRUE(root.contains("https://example.com/any/where"));
    EXPECT_EQ(root.violation("http://example.com:443/"), Violation::scheme);
    EXPECT_EQ((SitemapScope{"garbage", "/", Basis::location}).violation("https://a.example/"),
              Violation::scheme);
}

TEST(SitemapMembership, Listing) {
    const auto sitemap = [](std::string url, std::vector<std::string> urls,
                            std::optional<std::string> finalURL = {}) {
        SitemapFact fact{.url = std::move(url),
                         .source = SitemapFact::Source::sitemapIndex,
                         .statusCode = 200,
                         .urls = std::move(urls)};
        fact.finalURL = std::move(finalURL);
        return fact;
    };
    const std::string page = "https://a.example/page";
    const std::vector<SitemapFact> facts{
        sitemap("https://a.example/one.xml", {page, page, "https://a.example/other"}),
        sitemap("https://a.example/two.xml", {page}),
        sitemap("https://a.example/empty.xml", {}),
        // Redirected to a file that is also fetched at its own address: one file.
        sitemap("https://a.example/old.xml", {page, "https://a.example/moved"},
                "https://a.example/new.xml"),
        sitemap("https://a.example/new.xml",
                {page, "https://a.example/moved", "https://a.example/only"}),
        // Two addresses redirected to one final address: one file too.
        sitemap("https://a.example/x.xml", {"https://a.example/x"}, "https://a.example/final.xml"),
        sitemap("https://a.example/y.xml", {"https://a.example/x"}, "https://a.example/final.xml"),
        sitemap("https://a.example/three.xml", {page}),
    };
    const SitemapMembership membership(facts);
    EXPECT_EQ(
        membership.sitemaps(page),
        (std::vector<std::string>{"https://a.example/one.xml", "https://a.example/two.xml",
                                  "https://a.example/old.xml", "https://a.example/three.xml"}));
    EXPECT_EQ(membership.sitemaps("https://a.example/moved"),
              std::vector<std::string>{"https://a.example/old.xml"});
    EXPECT_EQ(membership.sitemaps("https://a.example/only"),
              std::vector<std::string>{"https://a.example/new.xml"});
    EXPECT_EQ(membership.sitemaps("https://a.example/x"),
              std::vector<std::string>{"https://a.example/x.xml"});
    for (const char* other : {"https://a.example/nowhere", "https://a.example/PAGE",
                              "https://a.example/page/", "https://a.example/page#top"})
        EXPECT_TRUE(membership.sitemaps(other).empty()) << other;

    // One URL's listing worked out alone is its entry of the whole map.
    for (const char* url :
         {"https://a.example/page", "https://a.example/moved", "https://a.example/only",
          "https://a.example/x", "https://a.example/other", "https://a.example/nowhere"})
        EXPECT_EQ(SitemapMembership::sitemapsListing(facts, url), membership.sitemaps(url)) << url;
}

} // namespace
} // namespace vantorel
