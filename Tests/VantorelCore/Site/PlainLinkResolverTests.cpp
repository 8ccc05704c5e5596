#include <VantorelCore/Site/PlainLinkResolver.h>
#include <VantorelCore/Site/SiteURL.h>

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantorel {
namespace {

URL parsed(std::string_view text) {
    auto url = URL::parse(text);
    EXPECT_TRUE(url) << text;
    return url ? std::move(*url) : *URL::parse("https://example.com/");
}

// What the full resolution gives, which the resolver must give too.
std::optional<std::string> resolvedInFull(std::string_view href, const URL& base) {
    const auto url = SiteURL::resolve(href, base);
    return url ? std::optional(url->absoluteString()) : std::nullopt;
}

TEST(PlainLinkResolver, ResolvesPlainLinksAsTheFullResolution) {
    struct Case {
        const char* href;
        const char* expected;
    };
    const URL page = parsed("https://example.com/docs/library/os.html");
    const PlainLinkResolver resolver(page);
    for (const Case& c : {
             Case{"path.html", "https://example.com/docs/library/path.html"},
             Case{"../tutorial/index.html#intro", "https://example.com/docs/tutorial/index.html"},
             Case{"./a/./b/../c", "https://example.com/docs/library/a/c"},
             Case{"../../../../x", "https://example.com/x"},
             Case{"/genindex.html?q=a:b/c?d#e", "https://example.com/genindex.html?q=a:b/c?d"},
             Case{"search.html?", "https://example.com/docs/library/search.html"},
             Case{".", "https://example.com/docs/library/"},
             Case{"..", "https://example.com/docs/"},
             Case{"a//b@c;d=e!$&'()*+,~_",
                  "https://example.com/docs/library/a//b@c;d=e!$&'()*+,~_"},
             Case{"/cdn-cgi/l/email-protection#abc",
                  "https://example.com/cdn-cgi/l/email-protection"},
             Case{"https://other.example/a/../b.html?x=1#y", "https://other.example/b.html?x=1"},
             Case{"http://other.example", "http://other.example/"},
             Case{"https://other.example?q", "https://other.example/?q"},
             Case{"https://other.example#top", "https://other.example/"},
             Case{"https://127.0.0.1/a:b@c", "https://127.0.0.1/a:b@c"},
         }) {
        SCOPED_TRACE(c.href);
        const auto link = resolver.resolve(c.href);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->absoluteString, c.expected);
        EXPECT_EQ(link->absoluteString, resolvedInFull(c.href, page));
        EXPECT_EQ(link->path(), parsed(c.expected).components().percentEncodedPath);
    }
}

TEST(PlainLinkResolver, LeavesEveryOtherFormToTheFullResolution) {
    const PlainLinkResolver resolver(parsed("https://example.com/docs/"));
    for (const char* href : {
             "",                   // no link
             "#top",               // the page itself, not recorded
             "?page=2",            // the base's path with another query
             "//cdn.example/x.js", // another authority
             "mailto:a@example.com",
             "a:b",    // a scheme, or not a reference at all
             "50%off", // a percent sign that starts no escape
             "a%2Fb",
             "a b",
             "a\\b", // read as "a/b"
             " lead",
             "tail\n",
             "caf\xC3\xA9",
             "a#b#c", // an invalid fragment: no link at all
             "a[b]",
             "a|b",
             "HTTPS://example.com/", // the normal form's letter case only
             "https://Example.com/",
             "https://example.com:8443/",
             "https://user@example.com/",
             "https://[::1]/",
             "https://caf\xC3\xA9.example/",
             "https:///path",
             "https://example.com/a%20b",
         }) {
        SCOPED_TRACE(href);
        EXPECT_EQ(resolver.resolve(href), std::nullopt);
    }
    // A base that is not http(s), and one whose directory holds an escape
    // (its decoded path is another text): every href goes the full way.
    EXPECT_EQ(PlainLinkResolver(parsed("ftp://example.com/pub/")).resolve("file"), std::nullopt);
    EXPECT_TRUE(PlainLinkResolver(parsed("ftp://example.com/pub/")).resolve("https://a.example/"));
    EXPECT_EQ(PlainLinkResolver(parsed("https://example.com/a%20b/")).resolve("c"), std::nullopt);
    EXPECT_TRUE(PlainLinkResolver(parsed("https://example.com/a%20b/")).resolve("/c"));
}

// Hrefs put together from the pieces that change how a reference reads,
// against bases of every shape: wherever the resolver answers, it answers
// what the full resolution does.
TEST(PlainLinkResolver, AgreesWithTheFullResolutionOnMixedHrefs) {
    const std::vector<std::string> bases{
        "https://example.com/docs/library/os.html",     "https://example.com",
        "http://Example.COM:80/a/b/../c/./d?q=1#top",   "https://example.com:8443/a/",
        "https://user:secret@example.com/private/page", "http://[2001:DB8::1]:8080/x/y",
    };
    const std::vector<std::string> pieces{"a",        "..",
                                          ".",        "/",
                                          "?",        "#",
                                          ":",        "%2F",
                                          "%",        "\\",
                                          " ",        "\xC3\xA9",
                                          "x=1",      "&",
                                          "//",       "@",
                                          "~",        ";",
                                          "https://", "http://",
                                          "HTTP://",  "host.example",
                                          "Ex.COM",   ":8080",
                                          "u@",       "[::1]"};
    std::mt19937_64 random(20260101);
    std::vector<std::string> hrefs;
    for (int i = 0; i < 4000; ++i) {
        std::string href;
        for (std::uint64_t length = 1 + random() % 7; length > 0; --length)
            href += pieces[random() % pieces.size()];
        hrefs.push_back(std::move(href));
    }
    for (const std::string& text : bases) {
        const URL base = parsed(text);
        const PlainLinkResolver resolver(base);
        for (const std::string& href : hrefs) {
            if (const auto link = resolver.resolve(href)) {
                ASSERT_EQ(link->absoluteString, resolvedInFull(href, base))
                    << "href " << href << " against " << text;
                ASSERT_EQ(link->path(), SiteURL::resolve(href, base)->decodedPath());
            }
        }
    }
}

} // namespace
} // namespace vantorel
