#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/URL/URLParser.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using ParseError = SiteURL::ParseError;

URL url(std::string_view text) {
    auto parsed = URL::parse(text);
    if (!parsed)
        throw std::runtime_error("test URL does not parse: " + std::string(text));
    return *parsed;
}

// --- parse ---------------------------------------------------------------------

struct ParseCase {
    const char* address;
    const char* expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << c.address << '"';
}

class SiteURLParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SiteURLParse, GivesTheNormalizedStartURL) {
    EXPECT_EQ(SiteURL::parse(GetParam().address).absoluteString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteURLParse,
    testing::Values(ParseCase{"  example.com  ", "https://example.com/"},
                    ParseCase{"Example.COM/Path", "https://example.com/Path"},
                    ParseCase{"http://example.com/100%", "http://example.com/100%25"},
                    ParseCase{"localhost:3000", "http://localhost:3000/"},
                    ParseCase{"127.0.0.1:8080/app", "http://127.0.0.1:8080/app"},
                    ParseCase{"shop.test", "http://shop.test/"},
                    ParseCase{"printer.local", "http://printer.local/"},
                    ParseCase{"dev.LOCALHOST/x", "http://dev.localhost/x"},
                    ParseCase{"192.168.1.10", "https://192.168.1.10/"},
                    ParseCase{"127.0.0.2", "https://127.0.0.2/"},
                    ParseCase{"localhost.", "https://localhost./"},
                    ParseCase{"HTTPS://Example.COM:443/Path?#frag", "https://example.com/Path"},
                    ParseCase{"http://example.com:80", "http://example.com/"},
                    ParseCase{"http://example.com:443", "http://example.com:443/"},
                    ParseCase{"https://example.com:80/", "https://example.com:80/"},
                    ParseCase{"https://example.com?q=1", "https://example.com/?q=1"},
                    ParseCase{"example.com/a?t=10:30", "https://example.com/a?t=10:30"},
                    ParseCase{"example.com/path?q", "https://example.com/path?q"},
                    ParseCase{"\n\texample.com/%7Euser/%2f/../x\r\n",
                              "https://example.com/%7Euser/%2f/../x"},
                    // International names go to A-labels; unsafe path characters
                    // are encoded as in hrefs.
                    ParseCase{"b\xC3\xBC"
                              "cher.de",
                              "https://xn--bcher-kva.de/"},
                    ParseCase{"https://B\xC3\xBC"
                              "cher.de/\xC3\xBC"
                              "ber uns",
                              "https://xn--bcher-kva.de/%C3%BCber%20uns"},
                    // A bracketed IPv6 literal without a scheme gets one like any host.
                    ParseCase{"[::1]:8080", "http://[::1]:8080/"},
                    ParseCase{"[2001:DB8::1]/a", "https://[2001:db8::1]/a"},
                    ParseCase{"http://[::1]:8080/", "http://[::1]:8080/"}));

struct ParseErrorCase {
    const char* address;
    ParseError expected;
};

void PrintTo(const ParseErrorCase& c, std::ostream* out) {
    *out << '"' << c.address << '"';
}

class SiteURLParseError : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(SiteURLParseError, FailsWithTheFirstFailingStep) {
    try {
        const URL parsed = SiteURL::parse(GetParam().address);
        ADD_FAILURE() << "parsed as " << parsed.absoluteString();
    } catch (const ParseError& error) {
        EXPECT_EQ(error, GetParam().expected) << error.description();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteURLParseError,
    testing::Values(ParseErrorCase{"ftp://example.com", ParseError::unsupportedScheme("ftp")},
                    ParseErrorCase{"FTP://example.com", ParseError::unsupportedScheme("ftp")},
                    ParseErrorCase{"\xC3\x9C"
                                   "BER://x",
                                   ParseError::unsupportedScheme("\xC3\xBC"
                                                                 "ber")},
                    ParseErrorCase{"://example.com", ParseError::unsupportedScheme("")},
                    ParseErrorCase{"mailto:someone", ParseError::unsupportedScheme("mailto")},
                    ParseErrorCase{"example.com:", ParseError::unsupportedScheme("example.com")},
                    ParseErrorCase{"example.com:http",
                                   ParseError::unsupportedScheme("example.com")},
                    ParseErrorCase{"user:pw@localhost", ParseError::unsupportedScheme("user")},
                    ParseErrorCase{"example.com/search?q=http://x",
                                   ParseError::unsupportedScheme("example.com/search?q=http")},
                    ParseErrorCase{"https://user:pw@localhost/", ParseError::containsCredentials()},
                    ParseErrorCase{"https://user@localhost/", ParseError::containsCredentials()},
                    ParseErrorCase{"https://@localhost/", ParseError::containsCredentials()},
                    ParseErrorCase{"https://user@/", ParseError::containsCredentials()},
                    ParseErrorCase{"", ParseError::empty()},
                    ParseErrorCase{"   ", ParseError::empty()},
                    ParseErrorCase{"\n\r\n\xE2\x80\xA8", ParseError::empty()},
                    ParseErrorCase{"https://", ParseError::missingHost()},
                    ParseErrorCase{"https:///docs", ParseError::missingHost()},
                    ParseErrorCase{"https://exa mple.com/", ParseError::malformed()},
                    ParseErrorCase{"example.com:99999", ParseError::malformed()},
                    // Passes the number-character test but is no port.
                    ParseErrorCase{"localhost:\xEF\xBC\x93", ParseError::malformed()},
                    ParseErrorCase{"https://\xE2\x80\x8D"
                                   "a.com/",
                                   ParseError::malformed()},
                    ParseErrorCase{"[::1", ParseError::malformed()},
                    // A full-width "/" or ":" in the name must not end the host.
                    ParseErrorCase{"evil.example\xEF\xBC\x8F.good.test", ParseError::malformed()},
                    ParseErrorCase{"https://example.com\xEF\xBC\x9A"
                                   "8443/",
                                   ParseError::malformed()}));

TEST(SiteURLParseError, DescriptionIsTheCaseName) {
    EXPECT_EQ(ParseError::unsupportedScheme("ftp").description(), "unsupportedScheme(\"ftp\")");
    EXPECT_EQ(ParseError::empty().description(), "empty");
    EXPECT_EQ(ParseError::missingHost().description(), "missingHost");
    EXPECT_EQ(ParseError::containsCredentials().description(), "containsCredentials");
    EXPECT_EQ(ParseError::malformed().description(), "malformed");
    EXPECT_NE(ParseError::unsupportedScheme("ftp"), ParseError::unsupportedScheme("gopher"));
    const Error& base = ParseError::empty();
    EXPECT_EQ(base.description(), "empty");
}

TEST(SiteURL, HTTPSchemeInAnyLetterCase) {
    const std::pair<const char*, bool> cases[] = {
        {"http", true}, {"https", true}, {"HTTPS", true},  {"hTtP", true},
        {"ftp", false}, {"", false},     {"http:", false}, {"httpss", false},
        {"ws", false},  {"file", false}, {" http", false},
    };
    for (const auto& [scheme, expected] : cases)
        EXPECT_EQ(SiteURL::isHTTPScheme(scheme), expected) << '"' << scheme << '"';
}

TEST(SiteURL, LocalHostRule) {
    for (const char* host : {"localhost", "LOCALHOST", "dev.localhost", "127.0.0.1", "::1", "[::1]",
                             "[[::1]]", "shop.test", "printer.local", "PRINTER.Local"})
        EXPECT_TRUE(SiteURL::isLocalHost(host)) << host;
    for (const char* host : {"127.0.0.2", "192.168.1.10", "localhost.", "example.com",
                             "mylocalhost", "test", "", "local.example"})
        EXPECT_FALSE(SiteURL::isLocalHost(host)) << host;
}

// --- normal form -----------------------------------------------------------------

TEST(SiteURL, NormalizedString) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    for (const Case& c : {
             Case{"HTTP://EXAMPLE.com:80", "http://example.com/"},
             Case{"https://example.com:443/?", "https://example.com/"},
             Case{"https://example.com/a/../b//c/%2f?%41#frag",
                  "https://example.com/a/../b//c/%2f?%41"},
             Case{"https://[2001:DB8::1]:443/", "https://[2001:db8::1]/"},
             Case{"mailto:someone@example.com", std::nullopt},
             Case{"ftp://example.com/", std::nullopt},
             Case{"http:///path", std::nullopt},
             // No key carries credentials.
             Case{"https://user:pw@Example.com/a", "https://example.com/a"},
             Case{"https://@example.com/a", "https://example.com/a"},
         }) {
        EXPECT_EQ(SiteURL::normalizedString(url(c.text)), c.expected) << c.text;
    }
}

TEST(SiteURL, NormalizeLeavesCredentialsToItsCallers) {
    const auto normalized = SiteURL::normalize(url("HTTPS://u:p@H/").components());
    ASSERT_TRUE(normalized);
    EXPECT_EQ(normalized->absoluteString(), "https://u:p@h/");

    URLComponents noScheme = url("https://h/").components();
    noScheme.scheme.reset();
    EXPECT_FALSE(SiteURL::normalize(noScheme));
    URLComponents badPath = url("https://h/").components();
    badPath.percentEncodedPath = "relative";
    EXPECT_FALSE(SiteURL::normalize(badPath));
}

// --- href resolution ---------------------------------------------------------------

struct ResolveCase {
    const char* href;
    std::optional<std::string> expected;
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
    *out << '"' << c.href << '"';
}

class SiteURLResolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(SiteURLResolve, AgainstABlogBase) {
    const auto resolved = SiteURL::resolve(GetParam().href, url("https://example.com/blog/"));
    EXPECT_EQ(resolved ? std::optional(resolved->absoluteString()) : std::nullopt,
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteURLResolve,
    testing::Values(
        ResolveCase{"  /about  ", "https://example.com/about"},
        ResolveCase{"post?", "https://example.com/blog/post"}, ResolveCase{"#top", std::nullopt},
        ResolveCase{"", std::nullopt}, ResolveCase{"   ", std::nullopt},
        ResolveCase{" \t#x", std::nullopt},
        ResolveCase{"//cdn.example.com/a.js", "https://cdn.example.com/a.js"},
        ResolveCase{"mailto:info", std::nullopt}, ResolveCase{"javascript:void(0)", std::nullopt},
        ResolveCase{"tel:+15551234", std::nullopt}, ResolveCase{"data:text/plain,hi", std::nullopt},
        ResolveCase{"ftp://example.com/f", std::nullopt},
        ResolveCase{"https://user:pw@LOCALHOST:443/x#f", "https://localhost/x"},
        ResolveCase{"HTTP://Example.com", "http://example.com/"},
        ResolveCase{"../../../up", "https://example.com/up"},
        ResolveCase{"./a/./b/../c?", "https://example.com/blog/a/c"},
        ResolveCase{"?page=2#comments", "https://example.com/blog/?page=2"},
        // Spaces and non-ASCII, read as browsers read them.
        ResolveCase{"\xC3\xBC"
                    "ber uns.html",
                    "https://example.com/blog/%C3%BCber%20uns.html"},
        ResolveCase{"/search?q=caf\xC3\xA9 au lait",
                    "https://example.com/search?q=caf%C3%A9%20au%20lait"},
        ResolveCase{"https://b\xC3\xBC"
                    "cher.de/\xC3\xBC"
                    "ber",
                    "https://xn--bcher-kva.de/%C3%BCber"},
        ResolveCase{"/a%20b", "https://example.com/a%20b"},
        // Tabs and line breaks inside go, and "\\" reads as "/" before the
        // query, as browsers read hrefs.
        ResolveCase{"/long/\npath", "https://example.com/long/path"},
        ResolveCase{"/a\tb\r\n?q=1\n2#f\n", "https://example.com/ab?q=12"},
        ResolveCase{"\n#top", std::nullopt}, ResolveCase{"/a\\b", "https://example.com/a/b"},
        ResolveCase{"..\\up\\page", "https://example.com/up/page"},
        ResolveCase{"\\\\cdn.example.com\\a.js", "https://cdn.example.com/a.js"},
        ResolveCase{"HTTPS:\\\\example.org\\x", "https://example.org/x"},
        ResolveCase{"/s?q=a\\b", std::nullopt}, // in the query it stays a backslash
        ResolveCase{"/50%off", "https://example.com/50%25off"},
        ResolveCase{"http://[::1", std::nullopt}, ResolveCase{"http:///nohost", std::nullopt},
        // Full-width delimiters in a name would otherwise move the host.
        ResolveCase{"https://evil.example\xEF\xBC\x8F.example.com/", std::nullopt},
        ResolveCase{"//example.com\xEF\xBC\xA0"
                    "evil.example/",
                    std::nullopt}));

TEST(SiteURL, CredentialsNeverSurviveResolve) {
    const URL base = url("https://user:secret@example.com/dir/");
    for (const char* href : {"page", "/abs", "?q", "//u:p@cdn.example/x", "https://u@h/x",
                             "https://:p@h/x", "https://@h/x", "http://u:p@[::1]:81/",
                             "https://u:p@b\xC3\xBC"
                             "cher.de/"}) {
        const auto resolved = SiteURL::resolve(href, base);
        ASSERT_TRUE(resolved) << href;
        EXPECT_FALSE(resolved->user()) << href;
        EXPECT_FALSE(resolved->password()) << href;
        EXPECT_EQ(resolved->absoluteString().find('@'), std::string::npos)
            << resolved->absoluteString();
    }
}

TEST(SiteURL, RootString) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    for (const Case& c : {
             Case{"https://Example.com:8443/a/b?x#y", "https://example.com:8443/"},
             Case{"http://u:p@h:80/x?y", "http://h/"},
             Case{"https://h", "https://h/"},
             Case{"example.com", std::nullopt},
             Case{"ftp://h/", std::nullopt},
             Case{"not a url", std::nullopt},
         }) {
        EXPECT_EQ(SiteURL::rootString(c.text), c.expected) << c.text;
    }
}

TEST(SiteURL, EffectivePort) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> expected;
    };
    for (const Case& c : {
             Case{"http://h:80/", std::nullopt},
             Case{"http://h:443/", 443},
             Case{"https://h:443/", std::nullopt},
             Case{"https://h:80/", 80},
             Case{"HTTP://h:80/", std::nullopt},
             Case{"http://h/", std::nullopt},
             Case{"ftp://h:443/", std::nullopt},
             Case{"ftp://h:80/", 80},
         }) {
        EXPECT_EQ(SiteURL::effectivePort(url(c.text)), c.expected) << c.text;
    }
}

TEST(SiteURL, DirectoryPrefix) {
    struct Case {
        const char* path;
        const char* expected;
    };
    for (const Case& c :
         {Case{"", "/"}, Case{"/", "/"}, Case{"/docs/", "/docs/"}, Case{"docs", "/"},
          Case{"/docs/guide", "/docs/"}, Case{"/a/b/c.html", "/a/b/"}, Case{"/index.html", "/"},
          Case{"/release-1.2", "/"}, Case{"/docs", "/docs/"}}) {
        EXPECT_EQ(SiteURL::directoryPrefix(c.path), c.expected) << c.path;
    }
}

} // namespace
} // namespace vantorel
