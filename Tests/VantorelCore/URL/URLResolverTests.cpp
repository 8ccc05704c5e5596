#include <VantorelCore/URL/URL.h>
#include <VantorelCore/URL/URLResolver.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

struct Resolution {
    const char* reference;
    const char* expected;
};

void PrintTo(const Resolution& resolution, std::ostream* out) {
    *out << '"' << resolution.reference << '"';
}

class RFC3986Resolution : public testing::TestWithParam<Resolution> {};

TEST_P(RFC3986Resolution, MatchesTheExample) {
    const auto base = URL::parse("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const auto resolved = URL::parse(GetParam().reference, *base);
    ASSERT_TRUE(resolved) << GetParam().reference;
    EXPECT_EQ(resolved->absoluteString(), GetParam().expected);
}

// RFC 3986 section 5.4.1.
INSTANTIATE_TEST_SUITE_P(
    Normal, RFC3986Resolution,
    testing::Values(Resolution{"g:h", "g:h"}, Resolution{"g", "http://a/b/c/g"},
                    Resolution{"./g", "http://a/b/c/g"}, Resolution{"g/", "http://a/b/c/g/"},
                    Resolution{"/g", "http://a/g"}, Resolution{"//g", "http://g"},
                    Resolution{"?y", "http://a/b/c/d;p?y"}, Resolution{"g?y", "http://a/b/c/g?y"},
                    Resolution{"#s", "http://a/b/c/d;p?q#s"}, Resolution{"g#s", "http://a/b/c/g#s"},
                    Resolution{"g?y#s", "http://a/b/c/g?y#s"}, Resolution{";x", "http://a/b/c/;x"},
                    Resolution{"g;x", "http://a/b/c/g;x"},
                    Resolution{"g;x?y#s", "http://a/b/c/g;x?y#s"},
                    Resolution{"", "http://a/b/c/d;p?q"}, Resolution{".", "http://a/b/c/"},
                    Resolution{"./", "http://a/b/c/"}, Resolution{"..", "http://a/b/"},
                    Resolution{"../", "http://a/b/"}, Resolution{"../g", "http://a/b/g"},
                    Resolution{"../..", "http://a/"}, Resolution{"../../", "http://a/"},
                    Resolution{"../../g", "http://a/g"}));

// RFC 3986 section 5.4.2, with the strict reading of "http:g".
INSTANTIATE_TEST_SUITE_P(
    Abnormal, RFC3986Resolution,
    testing::Values(
        Resolution{"../../../g", "http://a/g"}, Resolution{"../../../../g", "http://a/g"},
        Resolution{"/./g", "http://a/g"}, Resolution{"/../g", "http://a/g"},
        Resolution{"g.", "http://a/b/c/g."}, Resolution{".g", "http://a/b/c/.g"},
        Resolution{"g..", "http://a/b/c/g.."}, Resolution{"..g", "http://a/b/c/..g"},
        Resolution{"./../g", "http://a/b/g"}, Resolution{"./g/.", "http://a/b/c/g/"},
        Resolution{"g/./h", "http://a/b/c/g/h"}, Resolution{"g/../h", "http://a/b/c/h"},
        Resolution{"g;x=1/./y", "http://a/b/c/g;x=1/y"}, Resolution{"g;x=1/../y", "http://a/b/c/y"},
        Resolution{"g?y/./x", "http://a/b/c/g?y/./x"},
        Resolution{"g?y/../x", "http://a/b/c/g?y/../x"},
        Resolution{"g#s/./x", "http://a/b/c/g#s/./x"},
        Resolution{"g#s/../x", "http://a/b/c/g#s/../x"}, Resolution{"http:g", "http:g"}));

TEST(URLResolver, BaseWithoutPathMergesUnderTheRoot) {
    const auto base = URL::parse("https://example.com");
    ASSERT_TRUE(base);
    EXPECT_EQ(URL::parse("a/b", *base)->absoluteString(), "https://example.com/a/b");
    EXPECT_EQ(URL::parse("?q", *base)->absoluteString(), "https://example.com?q");
}

TEST(URLResolver, KeepsTheBaseAuthorityWithItsPortAndIPv6Literal) {
    const auto base = URL::parse("http://u:p@[2001:db8::1]:8080/dir/page");
    ASSERT_TRUE(base);
    const auto resolved = URL::parse("../other?x", *base);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->absoluteString(), "http://u:p@[2001:db8::1]:8080/other?x");
    EXPECT_TRUE(resolved->hostIsIPv6Literal());
}

TEST(URLResolver, NetworkPathReferenceReplacesTheAuthority) {
    const auto base = URL::parse("https://user@example.com:8443/a");
    ASSERT_TRUE(base);
    const auto resolved = URL::parse("//cdn.example.net/./x/../y.js", *base);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->absoluteString(), "https://cdn.example.net/y.js");
    EXPECT_FALSE(resolved->user());
    EXPECT_FALSE(resolved->port());
}

TEST(URLResolver, AReferenceThatDoesNotParseGivesNothing) {
    const auto base = URL::parse("https://example.com/");
    ASSERT_TRUE(base);
    EXPECT_FALSE(URL::parse("/a b", *base));
    EXPECT_FALSE(URL::parse("http://[::1", *base));
}

TEST(URLResolver, RemovesDotSegments) {
    struct Case {
        const char* path;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/a/b/c/./../../g", "/a/g"}, Case{"mid/content=5/../6", "mid/6"}, Case{"", ""},
          Case{"/", "/"}, Case{"/..", "/"}, Case{"/.", "/"}, Case{"..", ""}, Case{"/a/..", "/"},
          Case{"/a/b/..", "/a/"}, Case{"//a/../b", "//b"}, Case{"/a/%2E%2E/b", "/a/%2E%2E/b"}}) {
        EXPECT_EQ(URLResolver::removeDotSegments(c.path), c.expected) << c.path;
    }
}

} // namespace
} // namespace vantorel
