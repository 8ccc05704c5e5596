#include <VantorelCore/Display/DisplayPath.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(DisplayPath, ShowsTheDecodedPathAndQueryOnly) {
    struct Case {
        const char* url;
        const char* expected;
    };
    for (const Case& c : {
             Case{"https://example.com", "/"},
             Case{"https://example.com/a%20b?x=1#section", "/a b?x=1"},
             Case{"https://example.com/p?", "/p?"},
             Case{"https://example.com/p?#top", "/p?"},
             Case{"https://user:secret@example.com:8443/caf%C3%A9", "/café"},
             Case{"https://example.com/search?q=caf%C3%A9&page=2", "/search?q=café&page=2"},
             // A decoded slash is shown as a slash; a plus stays a plus.
             Case{"https://example.com/a%2Fb?q=a+b", "/a/b?q=a+b"},
             // Not RFC 3986 syntax: returned as given.
             Case{"https://example.com/a b", "https://example.com/a b"},
             Case{"https://example.com/%zz", "https://example.com/%zz"},
             Case{"https://example.com/p?q=%G1", "https://example.com/p?q=%G1"},
             Case{"https://example.com/caf\xC3\xA9", "https://example.com/caf\xC3\xA9"},
             // Escapes that decode to no UTF-8 text keep their encoded form.
             Case{"https://example.com/%FF", "/%FF"},
             Case{"https://example.com/ok?q=%FF%FE", "/ok?q=%FF%FE"},
             // References without scheme or host.
             Case{"/docs/a%20b", "/docs/a b"},
             Case{"docs/page?x", "docs/page?x"},
             Case{"?only=query", "/?only=query"},
             Case{"http://[2001:db8::1]:8080/x?y=%C3%A9", "/x?y=é"},
             Case{"http://[::1", "http://[::1"},
         }) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(displayPath(c.url), c.expected);
    }
}

} // namespace
} // namespace vantorel
