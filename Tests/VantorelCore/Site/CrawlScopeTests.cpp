#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/CrawlScope.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

struct ScopeCase {
    CrawlScope scope;
    const char* start;
    const char* url;
    bool inside;
};

void PrintTo(const ScopeCase& c, std::ostream* out) {
    *out << rawValue(c.scope) << " from " << c.start << ": " << c.url;
}

class CrawlScopeContains : public testing::TestWithParam<ScopeCase> {};

TEST_P(CrawlScopeContains, Table) {
    const auto start = URL::parse(GetParam().start);
    const auto url = URL::parse(GetParam().url);
    ASSERT_TRUE(start && url);
    EXPECT_EQ(contains(GetParam().scope, *url, *start), GetParam().inside);
}

constexpr auto host = CrawlScope::host;
constexpr auto subdomains = CrawlScope::subdomains;
constexpr auto path = CrawlScope::path;

INSTANTIATE_TEST_SUITE_P(
    Host, CrawlScopeContains,
    testing::Values(
        ScopeCase{host, "https://www.example.com/", "https://example.com/a", true},
        ScopeCase{host, "https://www.example.com/", "http://example.com/a", true},
        ScopeCase{host, "https://www.example.com/", "https://WWW.Example.COM/b", true},
        ScopeCase{host, "https://www.example.com/", "https://blog.example.com/", false},
        ScopeCase{host, "https://www.example.com/", "https://example.com:8443/", false},
        ScopeCase{host, "https://www.example.com/", "mailto:someone", false},
        ScopeCase{host, "https://www.example.com/", "ftp://example.com/", false},
        ScopeCase{host, "https://example.com/", "https://ex%61mple.com/", true},
        ScopeCase{host, "https://www.www.example.com/", "https://example.com/", false},
        ScopeCase{host, "https://www.www.example.com/", "https://www.example.com/", false},
        ScopeCase{host, "https://www.www.example.com/", "https://WWW.www.example.com/x", true},
        // Effective ports: an absent port and the default are the same.
        ScopeCase{host, "https://example.com:443/", "http://example.com/", true},
        ScopeCase{host, "https://example.com/", "http://example.com:80/", true},
        ScopeCase{host, "https://example.com/", "http://example.com:443/", false},
        ScopeCase{host, "https://example.com:8443/", "https://example.com:8443/x", true},
        ScopeCase{host, "http:///nohost", "http://example.com/", false}));

INSTANTIATE_TEST_SUITE_P(
    Subdomains, CrawlScopeContains,
    testing::Values(
        ScopeCase{subdomains, "https://example.com/", "https://a.b.example.com/x", true},
        ScopeCase{subdomains, "https://example.com/", "https://example.com.evil.test/", false},
        ScopeCase{subdomains, "https://example.com/", "https://badexample.com/", false},
        ScopeCase{subdomains, "https://www.example.com/", "https://blog.example.com/", true},
        ScopeCase{subdomains, "https://example.com/", "https://EXAMPLE.com/", true},
        ScopeCase{subdomains, "https://example.com/", "https://a.example.com:8080/", false}));

INSTANTIATE_TEST_SUITE_P(
    Path, CrawlScopeContains,
    testing::Values(
        ScopeCase{path, "https://example.com/blog/post-1", "https://example.com/blog", true},
        ScopeCase{path, "https://example.com/blog/post-1", "https://example.com/blog/", true},
        ScopeCase{path, "https://example.com/blog/post-1", "https://example.com/blog/2024/x", true},
        ScopeCase{path, "https://example.com/blog/post-1", "https://example.com/blogger", false},
        ScopeCase{path, "https://example.com/blog/post-1", "https://example.com/", false},
        ScopeCase{path, "https://example.com/blog/post-1", "https://blog.example.com/blog/", false},
        ScopeCase{path, "https://example.com/blog/", "https://example.com/blog%2Fx", true},
        ScopeCase{path, "https://example.com/", "https://example.com/anything/at/all", true},
        ScopeCase{path, "https://example.com", "https://example.com", true},
        ScopeCase{path, "https://example.com/shop/index.html", "https://example.com/shop/a", true},
        ScopeCase{path, "https://example.com/shop/index.html", "https://example.com/other",
                  false}));

TEST(CrawlScope, PathPrefix) {
    struct Case {
        CrawlScope scope;
        const char* start;
        const char* expected;
    };
    for (const Case& c : {
             Case{path, "https://example.com/blog/post-1", "/blog/"},
             Case{path, "https://example.com/", "/"},
             Case{path, "https://example.com", "/"},
             Case{path, "https://example.com/shop/index.html", "/shop/"},
             Case{path, "https://example.com/index.html", "/"},
             Case{path, "https://example.com/docs/guide/", "/docs/"},
             Case{path, "https://example.com/docs/guide", "/docs/"},
             Case{path, "https://example.com/docs/", "/docs/"},
             Case{path, "https://example.com/docs", "/docs/"},
             Case{path, "https://example.com/caf%C3%A9/menu", "/caf\xC3\xA9/"},
             Case{host, "https://example.com/docs/guide", "/"},
             Case{subdomains, "https://example.com/docs/guide", "/"},
         }) {
        EXPECT_EQ(pathPrefix(c.scope, *URL::parse(c.start)), c.expected) << c.start;
    }
}

TEST(CrawlScope, RawValues) {
    EXPECT_EQ(allCases<CrawlScope>(), (std::array{host, subdomains, path}));
    EXPECT_EQ(fromRawValue<CrawlScope>("subdomains"), subdomains);
    EXPECT_FALSE(fromRawValue<CrawlScope>("Host"));
    EXPECT_FALSE(fromRawValue<CrawlScope>("domain"));
    EXPECT_THROW(json::decode<CrawlScope>(Json("Host")), DecodeError);
    EXPECT_EQ(json::encode(path), Json("path"));
}

} // namespace
} // namespace vantorel
