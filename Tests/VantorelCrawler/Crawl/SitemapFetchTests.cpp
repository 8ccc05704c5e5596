#include <Tests/VantorelCrawler/Crawl/CrawlerTestSupport.h>

#include <gtest/gtest.h>

namespace vantorel::testing {
namespace {

const std::string sitemapURL = "https://example.com/maps/sitemap.xml";

std::string urlset(const std::vector<std::string>& locations, const std::string& extra = {}) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"" +
                      extra + ">";
    for (const auto& location : locations)
        xml += "<url><loc>" + location + "</loc></url>";
    return xml + "</urlset>";
}

TEST(SitemapFetchTests, TheAnswerBecomesOneFact) {
    using Failure = SitemapFact::Failure;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, ScriptedAnswer>> answers;
        std::int64_t statusCode;
        std::optional<Failure> failure;
        std::vector<std::string> urls;
        std::vector<std::string> childSitemaps = {};
        std::optional<std::string> finalURL = std::nullopt;
        std::optional<std::string> errorStart = std::nullopt;
    };
    const std::string index = "<?xml version=\"1.0\"?><sitemapindex "
                              "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                              "<sitemap><loc>https://example.com/a.xml</loc></sitemap>"
                              "<sitemap><loc>b.xml</loc></sitemap></sitemapindex>";
    const Case cases[] = {
        {"not found", {{sitemapURL, ScriptedResponse::withStatus(404)}}, 404, std::nullopt, {}},
        {"no answer",
         {{sitemapURL, TransportError::failure(TransportFailure::dns)}},
         0,
         std::nullopt,
         {},
         {},
         std::nullopt,
         std::string(TransportError::failure(TransportFailure::dns).description())},
        {"an index lists child sitemaps only",
         {{sitemapURL, ScriptedResponse::text(index, "application/xml")}},
         200,
         std::nullopt,
         {},
         {"https://example.com/a.xml", "https://example.com/maps/b.xml"}},
        {"relative locations resolve against the requested URL, not the redirect target",
         {{sitemapURL, ScriptedResponse::redirect(301, "https://example.com/other/dir/s.xml")},
          {"https://example.com/other/dir/s.xml",
           ScriptedResponse::text(urlset({"page", "/root", "https://example.com/abs"}),
                                  "application/xml")}},
         200,
         std::nullopt,
         {"https://example.com/maps/page", "https://example.com/root", "https://example.com/abs"},
         {},
         "https://example.com/other/dir/s.xml"},
        {"credentials never reach a stored location",
         {{sitemapURL, ScriptedResponse::text(urlset({"https://user:secret@example.com/p"}),
                                              "application/xml")}},
         200,
         std::nullopt,
         {"https://example.com/p"}},
        {"an HTML page is not a sitemap",
         {{sitemapURL, ScriptedResponse::html("<!DOCTYPE html><html><body>x</body></html>")}},
         200,
         Failure::unsupportedFormat,
         {},
         {},
         std::nullopt,
         "Not a supported sitemap format: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCrawl site;
        for (const auto& [target, answer] : c.answers)
            site.transport->answer(target, answer);
        const SitemapFact fact =
            site.crawler().fetchSitemap(url(sitemapURL), SitemapFact::Source::robotsTxt, false, {});
        EXPECT_EQ(fact.url, sitemapURL);
        EXPECT_EQ(fact.source, SitemapFact::Source::robotsTxt);
        EXPECT_EQ(fact.statusCode, c.statusCode);
        EXPECT_EQ(fact.failure, c.failure);
        EXPECT_EQ(fact.urls, c.urls);
        EXPECT_EQ(fact.childSitemaps, c.childSitemaps);
        EXPECT_EQ(fact.finalURL, c.finalURL);
        if (c.errorStart) {
            ASSERT_TRUE(fact.error);
            EXPECT_TRUE(fact.error->starts_with(*c.errorStart)) << *fact.error;
        } else {
            EXPECT_FALSE(fact.error) << *fact.error;
        }
        if (c.failure == Failure::unsupportedFormat) {
            EXPECT_TRUE(fact.error->ends_with(".")) << *fact.error;
            EXPECT_TRUE(fact.detectedFormat);
            EXPECT_EQ(*fact.error,
                      "Not a supported sitemap format: " + fact.formatDetail.value_or("") + ".");
        }
        if (c.statusCode < 200 || c.statusCode > 299) {
            EXPECT_FALSE(fact.contentType);
            EXPECT_FALSE(fact.format);
        }
        EXPECT_FALSE(fact.hreflang);
        EXPECT_FALSE(fact.hreflangEntryCount);
    }
}

TEST(SitemapFetchTests, RequestShapeHeadersAndReference) {
    ScriptedCrawl site;
    const std::string longType = "application/xml; " + std::string(300, 'x');
    site.transport->answer(sitemapURL,
                           ScriptedResponse::text(urlset({"https://example.com/a"}), longType)
                               .header("Date", "  Sun, 06 Nov 1994 08:49:37 GMT\t"));
    site.transport->answer(
        "https://example.com/undated.xml",
        ScriptedResponse::text(urlset({"https://example.com/a"}), "application/xml")
            .header("Date", "yesterday"));
    CrawlConfiguration configuration;
    configuration.maxRedirects = 19;
    const Crawler crawler = site.crawler(configuration);

    const SitemapFact dated =
        crawler.fetchSitemap(url(sitemapURL), SitemapFact::Source::defaultLocation, false, {});
    ASSERT_TRUE(dated.contentType);
    EXPECT_EQ(*dated.contentType, longType.substr(0, 200));
    ASSERT_TRUE(dated.entries);
    EXPECT_EQ(dated.entries->referenceSource, SitemapEntryFacts::ReferenceSource::httpDateHeader);

    const SitemapFact undated = crawler.fetchSitemap(url("https://example.com/undated.xml"),
                                                     SitemapFact::Source::sitemapIndex, false, {});
    ASSERT_TRUE(undated.entries);
    EXPECT_EQ(undated.entries->referenceSource, SitemapEntryFacts::ReferenceSource::crawlClock);

    const auto requests = site.transport->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].maxBodyBytes, 52'428'800);
    EXPECT_TRUE(requests[0].readsAnyBody);
    EXPECT_FALSE(requests[0].accept);
    EXPECT_FALSE(requests[0].acceptEncoding);
}

TEST(SitemapFetchTests, AtMostTenRedirectsAreFollowed) {
    ScriptedCrawl site;
    for (int i = 0; i < 12; ++i)
        site.transport->answer("https://example.com/s" + std::to_string(i),
                               ScriptedResponse::redirect(302, "/s" + std::to_string(i + 1)));
    const SitemapFact fact = site.crawler().fetchSitemap(url("https://example.com/s0"),
                                                         SitemapFact::Source::robotsTxt, false, {});
    EXPECT_EQ(fact.statusCode, 302);
    EXPECT_EQ(site.transport->requests().size(), 11u);
}

} // namespace
} // namespace vantorel::testing
