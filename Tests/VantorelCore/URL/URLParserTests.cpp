#include <VantorelCore/URL/URL.h>
#include <VantorelCore/URL/URLParser.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using std::nullopt;
using std::optional;
using std::string;

struct ComponentsCase {
    const char* text;
    URLComponents expected;
};

void PrintTo(const ComponentsCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class URLParserComponents : public testing::TestWithParam<ComponentsCase> {};

TEST_P(URLParserComponents, SplitsAsWrittenAndWritesBackTheSameText) {
    const auto parsed = URLParser::parse(GetParam().text);
    ASSERT_TRUE(parsed) << GetParam().text;
    EXPECT_EQ(*parsed, GetParam().expected);
    EXPECT_EQ(parsed->string(), string(GetParam().text));
}

URLComponents components(optional<string> scheme, optional<string> user, optional<string> password,
                         optional<string> host, optional<std::uint16_t> port, string path,
                         optional<string> query, optional<string> fragment, bool ipv6 = false) {
    URLComponents c;
    c.scheme = std::move(scheme);
    c.user = std::move(user);
    c.password = std::move(password);
    c.host = std::move(host);
    c.hostIsIPv6Literal = ipv6;
    c.port = port;
    c.percentEncodedPath = std::move(path);
    c.percentEncodedQuery = std::move(query);
    c.fragment = std::move(fragment);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLParserComponents,
    testing::Values(
        ComponentsCase{"HTTPS://Example.COM:8443/A%2fb/../c?Q=%41#Frag",
                       components("HTTPS", nullopt, nullopt, "Example.COM", 8443, "/A%2fb/../c",
                                  "Q=%41", "Frag")},
        // An empty query and an empty fragment are present; no query is absent.
        ComponentsCase{"https://example.com/?#",
                       components("https", nullopt, nullopt, "example.com", nullopt, "/", "", "")},
        ComponentsCase{"https://example.com", components("https", nullopt, nullopt, "example.com",
                                                         nullopt, "", nullopt, nullopt)},
        // User information: each part present even when empty.
        ComponentsCase{"https://user:pw@localhost/", components("https", "user", "pw", "localhost",
                                                                nullopt, "/", nullopt, nullopt)},
        ComponentsCase{"https://user@h/",
                       components("https", "user", nullopt, "h", nullopt, "/", nullopt, nullopt)},
        ComponentsCase{"https://:@h/",
                       components("https", "", "", "h", nullopt, "/", nullopt, nullopt)},
        ComponentsCase{"https://@h/",
                       components("https", "", nullopt, "h", nullopt, "/", nullopt, nullopt)},
        ComponentsCase{"https://u:p:q@h/",
                       components("https", "u", "p:q", "h", nullopt, "/", nullopt, nullopt)},
        // An empty host is a host; so is a percent-encoded one.
        ComponentsCase{"https:///docs", components("https", nullopt, nullopt, "", nullopt, "/docs",
                                                   nullopt, nullopt)},
        ComponentsCase{"https://",
                       components("https", nullopt, nullopt, "", nullopt, "", nullopt, nullopt)},
        ComponentsCase{
            "http://b%C3%BCcher.de/",
            components("http", nullopt, nullopt, "b%C3%BCcher.de", nullopt, "/", nullopt, nullopt)},
        ComponentsCase{"http://[2001:DB8::1]:65535/x",
                       components("http", nullopt, nullopt, "2001:DB8::1", 65535, "/x", nullopt,
                                  nullopt, true)},
        ComponentsCase{"http://[::ffff:1.2.3.4]",
                       components("http", nullopt, nullopt, "::ffff:1.2.3.4", nullopt, "", nullopt,
                                  nullopt, true)},
        ComponentsCase{"mailto:someone@example.com",
                       components("mailto", nullopt, nullopt, nullopt, nullopt,
                                  "someone@example.com", nullopt, nullopt)},
        ComponentsCase{"urn:isbn:0451450523", components("urn", nullopt, nullopt, nullopt, nullopt,
                                                         "isbn:0451450523", nullopt, nullopt)},
        // Relative references.
        ComponentsCase{"//cdn.example.com/a.js",
                       components(nullopt, nullopt, nullopt, "cdn.example.com", nullopt, "/a.js",
                                  nullopt, nullopt)},
        ComponentsCase{"../a/b:c?x:y", components(nullopt, nullopt, nullopt, nullopt, nullopt,
                                                  "../a/b:c", "x:y", nullopt)},
        ComponentsCase{
            "", components(nullopt, nullopt, nullopt, nullopt, nullopt, "", nullopt, nullopt)},
        // Browser leniencies: brackets in path and query, "#" in the fragment.
        ComponentsCase{"https://shop.example/list?filter[color]=red#a#b",
                       components("https", nullopt, nullopt, "shop.example", nullopt, "/list",
                                  "filter[color]=red", "a#b")}));

TEST(URLParser, EmptyPortMeansNoPortAndLeadingZerosAreRead) {
    const auto empty = URLParser::parse("http://h:/p");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->port);
    const auto zeros = URLParser::parse("http://h:00080/p");
    ASSERT_TRUE(zeros);
    EXPECT_EQ(zeros->port, 80);
}

TEST(URLParser, RefusesWhatIsNoURIReference) {
    for (const char* text : {
             "http://h:65536/",             // port beyond 65535
             "http://h:99999999999999999/", // port that overflows
             "http://h:8o/",                // port with a letter
             "http://h:-1/",                //
             "http://[::1/",                // unclosed literal
             "http://[::1]x/",              // text after the literal
             "http://[127.0.0.1]/",         // not an IPv6 address
             "http://[fe80::1%25eth0]/",    // zone identifier
             "http://[v1.fe]/",             // IPvFuture
             "http://[::1::2]/",            //
             "http://exa mple.com/",        // space in the host
             "http://a@b@c/",               // "@" in the user information
             "http://h/a b",                // space in the path
             "http://h/a\tb",               //
             "http://h/?a b",               // space in the query
             "http://h/#a b",               // space in the fragment
             "http://h/a%zz",               // malformed escape
             "http://h/a%4",                //
             "http://h/100%",               //
             "http://h/a\\b",               // backslash
             "http://h/a|b",                //
             "http://h/a{b}",               //
             "http://h/a^b",                //
             "http://h/a`b",                //
             "http://h/a\"b",               //
             "http://h/a<b>",               //
             "http://h/\xC3\xBC",           // non-ASCII outside the host
             "http://h/a\x7F",              //
             "1http://x",                   // scheme must begin with a letter
             "ht tp://x",                   //
             ":foo",                        // empty scheme
             "\xC3\xA9:x",                  // a ":" that ends no scheme
         }) {
        EXPECT_FALSE(URLParser::parse(text)) << text;
    }
}

TEST(URLParser, NonASCIIHostNamesBecomeALabels) {
    const auto parsed = URLParser::parse("https://b\xC3\xBC"
                                         "cher.de/");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host, "xn--bcher-kva.de");
    EXPECT_EQ(parsed->string(), "https://xn--bcher-kva.de/");

    // UTS #46 maps case and full-width forms; a refused name does not parse.
    EXPECT_EQ(URLParser::parse("https://B\xC3\x9C"
                               "CHER.de:8080/")
                  ->host,
              "xn--bcher-kva.de");
    EXPECT_FALSE(URLParser::parse("https://\xE2\x80\x8D"
                                  "a.com/"));                     // lone joiner
    EXPECT_FALSE(URLParser::parse("https://b\xC3\xBC cher.de/")); // space after mapping
    EXPECT_FALSE(URLParser::parse("https://\xFF\xFE.de/"));       // not UTF-8
    EXPECT_FALSE(URLParser::parse("https://evil.example\xEF\xBC\x8F.good.test/")); // maps to "/"
    EXPECT_FALSE(URLParser::parse("https://b\xC3\xBC\xEF\xBC\x85"
                                  "41.de/")); // maps to "%"
}

TEST(URLParser, DecodedAccessorsReadEscapesAsText) {
    const auto parsed = URLParser::parse("http://b%C3%BCcher.de/%C3%BCber%20uns");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->decodedHost(), "b\xC3\xBC"
                                     "cher.de");
    // Invalid UTF-8 becomes U+FFFD; a "%" without two digits stays (the
    // strict parser refuses it, but components built by hand may hold one).
    URLComponents built = *parsed;
    built.percentEncodedPath = "/%C3%BCber%20uns/%FF/100%";
    EXPECT_EQ(built.decodedPath(), "/\xC3\xBC"
                                   "ber uns/\xEF\xBF\xBD/100%");
}

struct LenientCase {
    const char* text;
    const char* expected; // nullptr: nothing
};

void PrintTo(const LenientCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class URLParserLenient : public testing::TestWithParam<LenientCase> {};

TEST_P(URLParserLenient, RepairsWhatBrowsersRepair) {
    const auto parsed = URLParser::parseLenient(GetParam().text);
    if (GetParam().expected == nullptr) {
        EXPECT_FALSE(parsed) << parsed->string().value_or("?");
        return;
    }
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->string(), string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, URLParserLenient,
    testing::Values(LenientCase{"https://b\xC3\xBC"
                                "cher.de/\xC3\xBC"
                                "ber",
                                "https://xn--bcher-kva.de/%C3%BCber"},
                    LenientCase{"/\xC3\xBC"
                                "ber-uns",
                                "/%C3%BCber-uns"},
                    LenientCase{"a b/c d?e f#g h", "a%20b/c%20d?e%20f#g%20h"},
                    LenientCase{"/x?q=\"<>`{}|^", "/x?q=%22%3C%3E%60%7B%7D%7C%5E"},
                    // Escapes are kept; a "%" that starts none is a literal percent sign.
                    LenientCase{"/a%20b%C3%BC", "/a%20b%C3%BC"}, LenientCase{"/100%", "/100%25"},
                    LenientCase{"/50%off?d=%2", "/50%25off?d=%252"},
                    LenientCase{"/%zz%4", "/%25zz%254"},
                    LenientCase{"http:\\\\example.com\\a", nullptr},
                    // The host is never percent-encoded; a refused name gives nothing.
                    LenientCase{"//b\xC3\xBC"
                                "cher.de:81/a b",
                                "//xn--bcher-kva.de:81/a%20b"},
                    LenientCase{"https://u:p@b\xC3\xBC"
                                "cher.de/",
                                "https://u:p@xn--bcher-kva.de/"},
                    LenientCase{"https://\xE2\x80\x8D"
                                "a.com/x",
                                nullptr},
                    LenientCase{"https://exa mple.com/", nullptr},
                    // Full-width delimiters that UTS #46 maps to ASCII ones would
                    // move the authority's boundaries: the name is refused, as
                    // browsers refuse it, never read as another host or a port.
                    LenientCase{"https://evil.example\xEF\xBC\x8F.good.test/x", nullptr},
                    LenientCase{"https://good.test\xEF\xBC\xA0"
                                "evil.example/",
                                nullptr},
                    LenientCase{"https://example.com\xEF\xBC\x9A"
                                "8080/",
                                nullptr},
                    LenientCase{"https://a\xEF\xBC\x9F"
                                "b.example/",
                                nullptr},
                    LenientCase{"https://a\xEF\xBC\x83"
                                "b.example/",
                                nullptr},
                    LenientCase{"https://b\xC3\xBC\xEF\xBC\x85"
                                "41.de/",
                                nullptr},
                    // Text that is already a URL passes unchanged.
                    LenientCase{"https://shop.example/list?filter[color]=red#top",
                                "https://shop.example/list?filter[color]=red#top"},
                    LenientCase{"mailto:a b@example.com", "mailto:a%20b@example.com"}));

TEST(URL, ParseNeedsAScheme) {
    EXPECT_FALSE(URL::parse("//example.com/"));
    EXPECT_FALSE(URL::parse("example.com"));
    const auto url = URL::parse("HTTP://example.com");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "HTTP");
    EXPECT_EQ(url->absoluteString(), "HTTP://example.com");
}

TEST(URL, LenientResolutionAgainstABase) {
    const auto base = URL::parse("https://example.com/blog/");
    ASSERT_TRUE(base);
    EXPECT_EQ(URL::parseLenient(" caf\xC3\xA9 menu.html", *base)->absoluteString(),
              "https://example.com/blog/%20caf%C3%A9%20menu.html");
    EXPECT_EQ(URL::parseLenient("//b\xC3\xBC"
                                "cher.de/x",
                                *base)
                  ->absoluteString(),
              "https://xn--bcher-kva.de/x");
    EXPECT_FALSE(URL::parse("caf\xC3\xA9", *base));
}

TEST(URLComponents, BuilderGivesNothingForComponentsThatCannotFormAURL) {
    URLComponents base = *URLParser::parse("https://example.com/a");

    struct Case {
        const char* what;
        void (*change)(URLComponents&);
    };
    const Case cases[] = {
        {"host with a relative path", [](URLComponents& c) { c.percentEncodedPath = "a/b"; }},
        {"no host, path begins //",
         [](URLComponents& c) {
             c.host.reset();
             c.percentEncodedPath = "//a";
         }},
        {"user without host",
         [](URLComponents& c) {
             c.host.reset();
             c.user = "u";
         }},
        {"port without host",
         [](URLComponents& c) {
             c.host.reset();
             c.port = 81;
         }},
        {"relative, colon in first segment",
         [](URLComponents& c) {
             c.scheme.reset();
             c.host.reset();
             c.percentEncodedPath = "a:b/c";
         }},
        {"bad scheme", [](URLComponents& c) { c.scheme = "1x"; }},
        {"space in path", [](URLComponents& c) { c.percentEncodedPath = "/a b"; }},
        {"host with slash", [](URLComponents& c) { c.host = "a/b"; }},
        {"host not ASCII",
         [](URLComponents& c) {
             c.host = "b\xC3\xBC"
                      "cher.de";
         }},
        {"bad IPv6",
         [](URLComponents& c) {
             c.host = "example.com";
             c.hostIsIPv6Literal = true;
         }},
        {"user with colon", [](URLComponents& c) { c.user = "a:b"; }},
        {"query with #", [](URLComponents& c) { c.percentEncodedQuery = "a#b"; }},
        {"malformed escape", [](URLComponents& c) { c.fragment = "%g0"; }},
    };
    for (const Case& c : cases) {
        URLComponents changed = base;
        c.change(changed);
        EXPECT_FALSE(changed.string()) << c.what;
        EXPECT_FALSE(URL::fromComponents(changed)) << c.what;
    }

    URLComponents relative;
    relative.percentEncodedPath = "a/b";
    EXPECT_EQ(relative.string(), "a/b");
    EXPECT_FALSE(URL::fromComponents(relative)); // a URL needs a scheme

    URLComponents literal = base;
    literal.host = "::1";
    literal.hostIsIPv6Literal = true;
    literal.port = 8080;
    literal.password = "pw";
    EXPECT_EQ(URL::fromComponents(literal)->absoluteString(), "https://:pw@[::1]:8080/a");
}

} // namespace
} // namespace vantorel
