// One crawl of a loopback site through the real libcurl transport, with the
// sitemaps read from a gzip index, the missing-page probe and the resource
// checks of its pages.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ZlibCompression.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::LocalHTTPServer;
using testing::Reply;

TEST(CrawlWithSitemapsProbesAndResources, ThroughLibcurl) {
    LocalHTTPServer server;
    const auto origin = server.origin();
    server.route("/robots.txt", Reply::text("User-agent: *\nDisallow: /private/\nSitemap: " +
                                                origin + "/sitemap-index.xml.gz\n",
                                            "text/plain"));
    const std::string index =
        "<?xml version=\"1.0\"?><sitemapindex "
        "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><sitemap><loc>" +
        origin + "/pages.xml</loc></sitemap></sitemapindex>";
    server.route("/sitemap-index.xml.gz",
                 Reply::text(testing::gzipCompress(index), "application/gzip"));
    server.route("/pages.xml",
                 Reply::text("<?xml version=\"1.0\" encoding=\"windows-1252\"?><urlset><url><loc>" +
                                 origin +
                                 "/only-in-sitemap</loc><lastmod>2024-01-01</lastmod>"
                                 "</url></urlset>",
                             "application/xml"));
    const std::string assets = "<link rel=stylesheet href=/site.css><script src=/app.js></script>"
                               "<img src=/logo.png><img src=/private/hidden.png>"
                               "<img src=https://cdn.example/remote.png>";
    server.route("/", Reply::html("<title>Home</title>" + assets));
    server.route("/only-in-sitemap", Reply::html("<title>Listed</title>" + assets));
    server.route("/site.css", Reply::text(std::string(2048, 'c'), "text/css"));
    server.route("/app.js", Reply::redirect(302, "/app.v2.js"));
    server.route("/app.v2.js", Reply::text("void 0;", "text/javascript"));
    server.route("/logo.png", Reply::text(std::string(100, 'p'), "image/png"));

    CrawlConfiguration configuration;
    configuration.renderJavaScript = false;
    configuration.checkAgentDiscovery = false;
    configuration.checkHTTPS = false;
    const Crawler crawler(configuration, std::make_shared<CurlTransport>(120.0));
    const auto result = crawler.crawl(*URL::parse(origin + "/"), nullptr, {});

    EXPECT_EQ(result.stopReason, CrawlResult::StopReason::completed);
    ASSERT_EQ(result.pages.size(), 2u);
    EXPECT_EQ(result.pages[1].title, "Listed");

    ASSERT_EQ(result.facts.sitemaps.size(), 2u);
    const auto& indexFact = result.facts.sitemaps[0];
    EXPECT_EQ(indexFact.format, SitemapFact::Format::xmlSitemapIndex);
    EXPECT_EQ(indexFact.compressed, true);
    EXPECT_EQ(indexFact.childSitemaps, std::vector<std::string>{origin + "/pages.xml"});
    const auto& pagesFact = result.facts.sitemaps[1];
    EXPECT_EQ(pagesFact.format, SitemapFact::Format::xmlURLSet);
    EXPECT_EQ(pagesFact.urls, std::vector<std::string>{origin + "/only-in-sitemap"});
    EXPECT_EQ(pagesFact.declaredEncoding, "windows-1252");

    ASSERT_TRUE(result.facts.missingPageProbes);
    ASSERT_EQ(result.facts.missingPageProbes->size(), 1u);
    const auto& probe = result.facts.missingPageProbes->front();
    EXPECT_EQ(probe.origin, origin + "/");
    EXPECT_TRUE(probe.url.starts_with(origin + "/vantorel-missing-page-"));
    EXPECT_EQ(probe.outcome, MissingPageProbe::Outcome::notFound);

    ASSERT_TRUE(result.facts.resourceChecks);
    const auto& report = *result.facts.resourceChecks;
    EXPECT_EQ(report.referencesFound, 10);
    EXPECT_EQ(report.eligibleCount, 5);
    const auto outcome = [&](const std::string& url) {
        const auto* check = report.result(url);
        return check ? check->outcome : ResourceCheckOutcome::skippedDisabled;
    };
    EXPECT_EQ(outcome(origin + "/site.css"), ResourceCheckOutcome::ok);
    EXPECT_EQ(report.result(origin + "/site.css")->countedBytes, 2048);
    EXPECT_EQ(outcome(origin + "/app.js"), ResourceCheckOutcome::ok);
    EXPECT_EQ(outcome(origin + "/logo.png"), ResourceCheckOutcome::ok);
    EXPECT_EQ(outcome(origin + "/private/hidden.png"), ResourceCheckOutcome::skippedRobots);
    EXPECT_EQ(outcome("https://cdn.example/remote.png"), ResourceCheckOutcome::skippedCrossOrigin);
    EXPECT_EQ(report.countedBytes, 2048);

    // robots.txt once for pages, probes and resources alike; nothing hidden asked for.
    EXPECT_EQ(server.requestCount("/robots.txt"), 1u);
    EXPECT_EQ(server.requestCount("/private/hidden.png"), 0u);
    EXPECT_EQ(server.requestCount("/site.css"), 1u);
}

} // namespace
} // namespace vantorel
