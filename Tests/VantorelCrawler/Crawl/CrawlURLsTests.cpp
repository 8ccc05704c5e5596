#include <VantorelCrawler/Crawl/CrawlURLs.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

URL parsed(std::string_view text) {
    auto url = URL::parse(text);
    EXPECT_TRUE(url) << text;
    return *url;
}

TEST(CrawlURLsTests, StaysOnOriginCompareHostsWholeAndPortsAsWritten) {
    struct Case {
        const char* candidate;
        const char* origin;
        bool stays;
    };
    const Case cases[] = {
        {"HTTPS://Example.COM/a?b#c", "https://example.com/", true},
        {"https://example.com/other/path?q=1", "https://example.com/start", true},
        {"https://example.com/", "http://example.com/", true},
        {"https://example.com:443/", "http://example.com/", true},
        {"https://example.com/", "http://example.com:80/", true},
        {"http://example.com/", "https://example.com/", false},
        {"https://example.com/", "http://example.com:8080/", false},
        {"https://example.com:8443/", "http://example.com/", false},
        {"http://example.com:80/", "http://example.com/", false},
        {"https://example.com:443/", "https://example.com/", false},
        {"https://www.example.com/", "https://example.com/", false},
        {"https://shop.example.com/", "https://example.com/", false},
        {"mailto:someone@example.com", "https://example.com/", false},
        {"data:text/plain,hello", "https://example.com/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(staysOnOrigin(parsed(c.candidate), parsed(c.origin)), c.stays)
            << c.candidate << " on " << c.origin;
}

TEST(CrawlURLsTests, OriginURLKeepsSchemeHostAndWrittenPortOnly) {
    EXPECT_EQ(
        originURL(parsed("HTTPS://Example.COM:8443/a/b?q=1#f"), "/robots.txt").absoluteString(),
        "https://example.com:8443/robots.txt");
    EXPECT_EQ(originURL(parsed("https://user:secret@example.com/x"), "/llms.txt").absoluteString(),
              "https://example.com/llms.txt");
    EXPECT_EQ(originURL(parsed("http://example.com:80/x"), "/").absoluteString(),
              "http://example.com:80/");
    EXPECT_EQ(originKey(parsed("http://[::1]:8080/page")), "http://[::1]:8080/");
}

TEST(CrawlURLsTests, KeysAreNormalisedAndCarryNoCredentials) {
    EXPECT_EQ(urlKey(parsed("HTTP://Example.com:80/a#top")), "http://example.com/a");
    EXPECT_EQ(urlKey(parsed("https://user:pw@example.com/")), "https://example.com/");
    // Not http(s): the absolute string stands in.
    EXPECT_EQ(urlKey(parsed("ftp://example.com/file")), "ftp://example.com/file");
    // Without a normal form the credentials still go.
    for (const char* text : {"ftp://user:pw@example.com/file", "http://user:pw@/x"}) {
        const std::string key = urlKey(parsed(text));
        EXPECT_EQ(key.find("user"), std::string::npos) << key;
        EXPECT_EQ(key.find("pw"), std::string::npos) << key;
    }
    EXPECT_EQ(
        parsed("https://user:pw@example.com:8443/a?b#c").withoutCredentials().absoluteString(),
        "https://example.com:8443/a?b#c");
}

} // namespace
} // namespace vantorel
