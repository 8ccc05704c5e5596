#include <Tests/VantorelCrawler/Crawl/CrawlerTestSupport.h>

#include <gtest/gtest.h>

namespace vantorel::testing {
namespace {

const std::string robots = "https://example.com/robots.txt";

TEST(RobotsFetchTests, StatusesDecideTheOutcome) {
    using Outcome = RobotsTxtFact::Outcome;
    struct Case {
        ScriptedTransport::Step answer;
        Outcome outcome;
        std::int64_t status;
        bool allowsPage;
    };
    const Case cases[] = {
        {ScriptedReply::text("User-agent: *\nDisallow: /page\n", "text/plain"), Outcome::parsed,
         200, false},
        {ScriptedReply::withStatus(404), Outcome::unavailable, 404, true},
        {ScriptedReply::withStatus(503), Outcome::unreachable, 503, false},
        {ScriptedReply::withStatus(429).header("Retry-After", "999"), Outcome::unreachable, 429,
         false},
        {TransportError::failure(TransportFailure::dns), Outcome::unreachable, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedCrawl site;
        site.transport->script(robots, c.answer);
        const Crawler crawler = site.crawler();
        const auto fetched = crawler.fetchRobotsTxt(url("https://example.com/x"), false, false, {});
        EXPECT_EQ(fetched.fact.url, robots);
        EXPECT_EQ(fetched.fact.outcome, c.outcome);
        EXPECT_EQ(fetched.fact.statusCode, c.status);
        EXPECT_EQ(fetched.fact.rules.has_value(), c.outcome == Outcome::parsed);
        EXPECT_EQ(fetched.fact.transportFailure.has_value(), c.status == 0);

        // A visit of the origin follows the verdict and never requests a blocked page.
        RobotsCache cache;
        const auto visit = crawler.visit(url("https://example.com/page"), cache, false, {});
        EXPECT_EQ(std::holds_alternative<PageOutcome::Blocked>(visit.value), !c.allowsPage);
        EXPECT_EQ(site.transport->requestCount("https://example.com/page"), c.allowsPage ? 1u : 0u);
    }
}

TEST(RobotsFetchTests, RedirectsAndRequestCounts) {
    ScriptedCrawl site;
    site.transport->script(robots, ScriptedReply::redirect(301, "/r1"));
    site.transport->script("https://example.com/r1", ScriptedReply::redirect(301, "/r2"));
    site.transport->script("https://example.com/r2", ScriptedReply::text("", "text/plain"));
    auto fetched = site.crawler().fetchRobotsTxt(url("https://example.com/"), false, false, {});
    EXPECT_EQ(fetched.requestCount, 3);
    EXPECT_EQ(fetched.fact.finalURL, "https://example.com/r2");

    site.transport->script(robots,
                           ScriptedReply::redirect(301, "https://cdn.example.org/robots.txt"));
    fetched = site.crawler().fetchRobotsTxt(url("https://example.com/"), false, true, {});
    EXPECT_EQ(fetched.requestCount, 1);
    EXPECT_EQ(fetched.fact.outcome, RobotsTxtFact::Outcome::unavailable);

    // Redirecting forever: the hop limit of 5, then no file.
    for (int i = 0; i < 8; ++i)
        site.transport->script(i == 0 ? robots : "https://example.com/loop" + std::to_string(i),
                               ScriptedReply::redirect(302, "/loop" + std::to_string(i + 1)));
    fetched = site.crawler().fetchRobotsTxt(url("https://example.com/"), false, false, {});
    EXPECT_EQ(fetched.fact.outcome, RobotsTxtFact::Outcome::unavailable);
    ASSERT_TRUE(fetched.fact.redirects);
    EXPECT_EQ(fetched.fact.redirects->size(), 6u);
}

TEST(RobotsFetchTests, ConcurrentVisitsOfOneOriginMakeOneRequest) {
    ScriptedCrawl site;
    site.transport->script(robots, ScriptedReply::withStatus(404));
    CrawlConfiguration configuration;
    configuration.readSitemaps = false;
    configuration.checkAgentDiscovery = false;
    configuration.probeMissingPages = false;
    configuration.respectRobotsTxt = true;
    configuration.concurrency = 8;
    std::string links;
    for (int i = 0; i < 20; ++i)
        links += "<a href=\"https://www.example.org/" + std::to_string(i) + "\">x</a>";
    // Pages of another origin (in scope through its www form) share one robots.txt fetch.
    site.transport->script("https://example.org/", ScriptedReply::html(links));
    const auto result = site.crawler(configuration).crawl(url("https://example.org/"), nullptr, {});
    EXPECT_EQ(result.pages.size(), 21u);
    EXPECT_EQ(site.transport->requestCount("https://www.example.org/robots.txt"), 1u);
}

} // namespace
} // namespace vantorel::testing
