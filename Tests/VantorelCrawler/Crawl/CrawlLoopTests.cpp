#include <Tests/VantorelCrawler/Crawl/CrawlerTestSupport.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace vantorel::testing {
namespace {

using StopReason = CrawlResult::StopReason;

const std::string origin = "https://example.com";

std::string linksTo(const std::vector<std::string>& hrefs) {
    std::string html = "<html><head><title>t</title></head><body>";
    for (const auto& href : hrefs)
        html += "<a href=\"" + href + "\">x</a>";
    return html + "</body></html>";
}

struct Site {
    std::map<std::string, ScriptedResponse> pages; // path to answer
    std::optional<ScriptedResponse> robots =
        ScriptedResponse::text("User-agent: *\nAllow: /\n", "text/plain");
};

CrawlConfiguration quietConfiguration() {
    CrawlConfiguration configuration;
    configuration.readSitemaps = false;
    configuration.checkAgentDiscovery = false;
    configuration.probeMissingPages = false;
    configuration.checkHTTPS = false;
    return configuration;
}

std::vector<std::string> pageURLs(const CrawlResult& result) {
    std::vector<std::string> urls;
    for (const auto& page : result.pages)
        urls.push_back(page.url);
    return urls;
}

TEST(CrawlLoopTests, SmallSitesEndAsExpected) {
    std::map<std::string, ScriptedResponse> tenPages;
    std::vector<std::string> allTen;
    for (int i = 1; i < 10; ++i)
        allTen.push_back("/p" + std::to_string(i));
    tenPages["/"] = ScriptedResponse::html(linksTo(allTen));
    for (const auto& path : allTen)
        tenPages[path] = ScriptedResponse::html(linksTo({}));

    struct Case {
        const char* name;
        Site site;
        std::function<void(CrawlConfiguration&)> configure;
        std::vector<std::string> pages;
        StopReason stopReason;
        std::vector<std::string> blocked = {};
    };
    const Case cases[] = {
        {"page limit stops a larger site",
         {tenPages},
         [](auto& c) { c.maxPages = 3; },
         {origin + "/", origin + "/p1", origin + "/p2"},
         StopReason::pageLimitReached},
        {"exhausted exactly at the limit",
         {{{"/", ScriptedResponse::html(linksTo({"/a", "/b"}))},
           {"/a", ScriptedResponse::html(linksTo({}))},
           {"/b", ScriptedResponse::html(linksTo({}))}}},
         [](auto& c) { c.maxPages = 3; },
         {origin + "/", origin + "/a", origin + "/b"},
         StopReason::completed},
        {"frontier bound turns a URL away",
         {{{"/", ScriptedResponse::html(linksTo({"/a"}))},
           {"/a", ScriptedResponse::html(linksTo({}))}}},
         [](auto& c) { c.maxQueuedURLs = 1; },
         {origin + "/"},
         StopReason::pageLimitReached},
        {"no page limit at all",
         {tenPages},
         [](auto& c) { c.maxPages = 0; },
         {},
         StopReason::pageLimitReached},
        {"scope, duplicates and link kinds",
         {{{"/", ScriptedResponse::html(
                     "<a href=\"/a\">1</a><a href=\"HTTPS://EXAMPLE.COM:443/a#x\">2</a>"
                     "<a rel=\"nofollow\" href=\"/nofollow\">3</a>"
                     "<a href=\"/cdn-cgi/l/email-protection#abc\">4</a>"
                     "<a href=\"https://other.example.org/\">5</a>"
                     "<a href=\"https://shop.example.com/\">6</a>"
                     "<a href=\"/file.pdf\">7</a><a href=\"/gone\">8</a>")},
           {"/a", ScriptedResponse::html(linksTo({}))},
           {"/nofollow", ScriptedResponse::html(linksTo({}))},
           {"/file.pdf", ScriptedResponse::text("%PDF <a href=\"/from-pdf\">", "application/pdf")},
           {"/gone", ScriptedResponse::html(linksTo({"/from-404"}), 404)}}},
         [](auto&) {},
         {origin + "/", origin + "/a", origin + "/file.pdf", origin + "/gone",
          origin + "/nofollow"},
         StopReason::completed},
        {"blocked URLs do not use up the limit",
         {{{"/", ScriptedResponse::html(linksTo({"/private/1", "/private/2", "/a", "/b", "/c"}))},
           {"/a", ScriptedResponse::html(linksTo({}))},
           {"/b", ScriptedResponse::html(linksTo({}))},
           {"/c", ScriptedResponse::html(linksTo({}))}},
          ScriptedResponse::text("User-agent: *\nDisallow: /private/\n", "text/plain")},
         [](auto& c) {
             c.maxPages = 3;
             c.concurrency = 1;
         },
         {origin + "/", origin + "/a", origin + "/b"},
         StopReason::pageLimitReached,
         {origin + "/private/1", origin + "/private/2"}},
        {"robots.txt off fetches everything",
         {{{"/", ScriptedResponse::html(linksTo({"/private/1"}))},
           {"/private/1", ScriptedResponse::html(linksTo({}))}},
          ScriptedResponse::text("User-agent: *\nDisallow: /\n", "text/plain")},
         [](auto& c) {
             c.respectRobotsTxt = false;
             c.concurrency = 0;
         },
         {origin + "/", origin + "/private/1"},
         StopReason::completed},
        {"robots.txt not found allows all",
         {{{"/", ScriptedResponse::html(linksTo({"/a"}))},
           {"/a", ScriptedResponse::html(linksTo({}))}},
          ScriptedResponse::withStatus(404)},
         [](auto&) {},
         {origin + "/", origin + "/a"},
         StopReason::completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCrawl site;
        for (const auto& [path, reply] : c.site.pages)
            site.transport->answer(origin + path, reply);
        if (c.site.robots)
            site.transport->answer(origin + "/robots.txt", *c.site.robots);
        CrawlConfiguration configuration = quietConfiguration();
        c.configure(configuration);
        const CrawlResult result =
            site.crawler(configuration).crawl(url(origin + "/"), nullptr, {});
        EXPECT_EQ(pageURLs(result), c.pages);
        // Kept through analysis and save, the list holds no spare room.
        EXPECT_EQ(result.pages.capacity(), result.pages.size());
        EXPECT_EQ(result.stopReason, c.stopReason);
        EXPECT_EQ(result.facts.blockedByRobots, c.blocked);
        EXPECT_EQ(site.transport->requestCount(origin + "/robots.txt"),
                  configuration.respectRobotsTxt ? 1u : 0u);
    }
}

TEST(CrawlLoopTests, AnUnreachableRobotsTxtEndsTheCrawlBeforeAnyPage) {
    ScriptedCrawl site;
    site.transport->answer(origin + "/robots.txt", ScriptedResponse::withStatus(503));
    CrawlConfiguration configuration;
    const CrawlResult result = site.crawler(configuration).crawl(url(origin + "/"), nullptr, {});
    EXPECT_EQ(result.stopReason, StopReason::blockedByRobotsTxt);
    EXPECT_EQ(rawValue(result.stopReason), "blocked_by_robots_txt");
    EXPECT_TRUE(result.pages.empty());
    ASSERT_TRUE(result.facts.robotsTxt);
    EXPECT_EQ(result.facts.robotsTxt->outcome, RobotsTxtFact::Outcome::unreachable);
    EXPECT_EQ(site.transport->requestedURLs(), std::vector<std::string>{origin + "/robots.txt"});
}

TEST(CrawlLoopTests, ProgressAndOtherOriginsRobotsFacts) {
    ScriptedCrawl site;
    site.transport->answer(origin + "/robots.txt", ScriptedResponse::withStatus(404));
    site.transport->answer(origin + "/", ScriptedResponse::html(linksTo({"/a", "/a"})));
    site.transport->answer(origin + "/a",
                           ScriptedResponse::redirect(301, "https://www.example.com/a"));
    site.transport->answer("https://www.example.com/a",
                           ScriptedResponse::html(linksTo({"https://www.example.com/b"})));
    site.transport->answer("https://www.example.com/robots.txt", ScriptedResponse::withStatus(404));
    site.transport->answer("https://www.example.com/b", ScriptedResponse::html(linksTo({})));
    std::vector<CrawlProgress> progress;
    const CrawlResult result =
        site.crawler(quietConfiguration())
            .crawl(url(origin + "/"), [&](const CrawlProgress& p) { progress.push_back(p); }, {});
    EXPECT_EQ(pageURLs(result),
              (std::vector<std::string>{origin + "/", origin + "/a", "https://www.example.com/b"}));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress.back().fetched, 3);
    EXPECT_EQ(progress.back().discovered, 3);
    ASSERT_TRUE(result.facts.additionalRobotsTxt);
    EXPECT_EQ(result.facts.additionalRobotsTxt->front().url, "https://www.example.com/robots.txt");
    EXPECT_EQ(result.facts.hreflangCluster, true);
}

TEST(CrawlLoopTests, CredentialsOfTheStartURLAreNeitherSentNorRecorded) {
    // Every phase runs: the http start page also gets its https check.
    ScriptedCrawl site;
    const std::string plain = "http://example.com";
    site.transport->answer(plain + "/robots.txt",
                           ScriptedResponse::text("User-agent: *\nAllow: /\n", "text/plain"));
    site.transport->answer(plain + "/docs?x=1", ScriptedResponse::html(linksTo({"/a"})));
    site.transport->answer(plain + "/a", ScriptedResponse::html(linksTo({})));
    const CrawlResult result =
        site.crawler().crawl(url("http://user:secret@example.com/docs?x=1"), nullptr, {});

    ASSERT_EQ(result.pages.size(), 2u);
    ASSERT_TRUE(result.facts.agentDiscovery);
    EXPECT_EQ(result.facts.agentDiscovery->markdown.url, plain + "/docs?x=1");
    ASSERT_TRUE(result.facts.httpsCheck);
    Json recorded = Json::object();
    recorded["facts"] = result.facts.toJSON();
    for (const auto& page : result.pages)
        recorded["pages"].push_back(page.toJSON());
    const std::string text = writeJSON(recorded, {});
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    for (const auto& request : site.transport->requests()) {
        EXPECT_FALSE(request.url.user()) << request.url.absoluteString();
        EXPECT_FALSE(request.url.password()) << request.url.absoluteString();
    }
}

TEST(CrawlLoopTests, TheStartOriginIsOneOriginHoweverTheStartURLIsWritten) {
    for (const char* start :
         {"https://example.com/", "https://EXAMPLE.com:443/", "https://example.com:443/#top"}) {
        SCOPED_TRACE(start);
        ScriptedCrawl site;
        for (const char* robots :
             {"https://example.com/robots.txt", "https://example.com:443/robots.txt"})
            site.transport->answer(
                robots, ScriptedResponse::text("User-agent: *\nAllow: /\n", "text/plain"));
        site.transport->answer(origin + "/", ScriptedResponse::html(linksTo({"/a"})));
        site.transport->answer(origin + "/a", ScriptedResponse::html(linksTo({})));
        const CrawlResult result =
            site.crawler(quietConfiguration()).crawl(url(start), nullptr, {});
        EXPECT_EQ(pageURLs(result), (std::vector<std::string>{origin + "/", origin + "/a"}));
        ASSERT_TRUE(result.facts.robotsTxt);
        EXPECT_EQ(result.facts.robotsTxt->url, origin + "/robots.txt");
        EXPECT_FALSE(result.facts.additionalRobotsTxt);
        EXPECT_EQ(site.transport->requestCount(origin + "/robots.txt") +
                      site.transport->requestCount("https://example.com:443/robots.txt"),
                  1u);
    }
}

TEST(CrawlLoopTests, AThrowingProgressObserverDoesNotEndTheCrawl) {
    ScriptedCrawl site;
    site.transport->answer(origin + "/", ScriptedResponse::html(linksTo({"/a", "/b"})));
    site.transport->answer(origin + "/a", ScriptedResponse::html(linksTo({"/c"})));
    site.transport->answer(origin + "/b", ScriptedResponse::html(linksTo({})));
    site.transport->answer(origin + "/c", ScriptedResponse::html(linksTo({})));
    CrawlConfiguration configuration = quietConfiguration();
    int calls = 0;
    const CrawlResult result = site.crawler(configuration)
                                   .crawl(url(origin + "/"),
                                          [&](const CrawlProgress&) {
                                              ++calls;
                                              throw std::runtime_error("observer failed");
                                          },
                                          {});
    EXPECT_EQ(result.stopReason, StopReason::completed);
    EXPECT_EQ(pageURLs(result), (std::vector<std::string>{origin + "/", origin + "/a",
                                                          origin + "/b", origin + "/c"}));
    EXPECT_EQ(calls, 4);
}

TEST(CrawlLoopTests, AStopDuringThePageLoopStartsNoNewVisit) {
    ScriptedCrawl site;
    std::stop_source stop;
    site.transport->answer(origin + "/robots.txt", ScriptedResponse::withStatus(404));
    site.transport->answerWith(origin + "/",
                               [&](const HTTPRequest&, std::stop_token) -> ScriptedAnswer {
                                   stop.request_stop();
                                   return ScriptedResponse::html(linksTo({"/a", "/b"}));
                               });
    CrawlConfiguration configuration = quietConfiguration();
    configuration.checkHTTPS = true;
    const CrawlResult result =
        site.crawler(configuration).crawl(url(origin + "/"), nullptr, stop.get_token());
    EXPECT_EQ(result.stopReason, StopReason::cancelled);
    EXPECT_EQ(pageURLs(result), std::vector<std::string>{origin + "/"});
    EXPECT_EQ(site.transport->requestCount(origin + "/a"), 0u);
    EXPECT_FALSE(result.facts.httpsCheck);
}

// --- Sitemap seeding through a scripted reader ---------------------------------

class ScriptedSitemapReader final : public SitemapReader {
public:
    // A body is a list of locations, one a line; "index" on the first line
    // makes it a sitemap index.
    Read read(const Bytes& body, bool, std::int64_t,
              const std::optional<Reference>&) const override {
        SitemapParser::Document document;
        std::string line;
        std::istringstream lines(body);
        bool first = true;
        while (std::getline(lines, line)) {
            if (first && line == "index") {
                document.format = SitemapFact::Format::xmlSitemapIndex;
            } else if (!line.empty()) {
                document.locations.push_back(line);
            }
            first = false;
        }
        document.entryCount = static_cast<std::int64_t>(document.locations.size());
        return Read{.content = document, .byteCount = static_cast<std::int64_t>(body.size())};
    }
};

TEST(SitemapPhaseTests, SitemapsSeedTheFrontierAfterTheStartURL) {
    ScriptedCrawl site;
    site.transport->answer(
        origin + "/robots.txt",
        ScriptedResponse::text("User-agent: *\nDisallow: /\n"
                               "Sitemap: https://other.example.org/sitemap.xml\n",
                               "text/plain"));
    site.transport->answer(
        origin + "/sitemap.xml",
        ScriptedResponse::text("https://example.com/a\nhttps://shop.example.com/b\n"
                               "https://example.com/cdn-cgi/l/email-protection\n",
                               "application/xml"));
    CrawlConfiguration configuration = quietConfiguration();
    configuration.readSitemaps = true;
    Crawler crawler = site.crawler(configuration);
    crawler.sitemapReader = std::make_shared<ScriptedSitemapReader>();
    const CrawlResult result = crawler.crawl(url(origin + "/"), nullptr, {});
    ASSERT_EQ(result.facts.sitemaps.size(), 1u);
    EXPECT_EQ(result.facts.sitemaps[0].source, SitemapFact::Source::defaultLocation);
    EXPECT_EQ(site.transport->requestCount("https://other.example.org/sitemap.xml"), 0u);
    // Everything is disallowed: the start URL and the in-scope sitemap page
    // are blocked, the subdomain and e-mail protection URLs never offered.
    EXPECT_EQ(result.facts.blockedByRobots,
              (std::vector<std::string>{origin + "/", origin + "/a"}));
}

TEST(SitemapPhaseTests, IndexesAreFollowedUpToTheLimit) {
    struct Case {
        int children;
        std::int64_t maxSitemaps;
        std::size_t fetched;
        std::size_t listed;
        std::int64_t unreadCount;
    };
    for (const Case c :
         {Case{30, 20, 20, 11, 11}, Case{1500, 1, 1, 1000, 1500}, Case{3, 0, 0, 1, 1}}) {
        SCOPED_TRACE(c.children);
        ScriptedCrawl site;
        std::string index = "index\n";
        for (int i = 0; i < c.children; ++i)
            index += origin + "/sitemap-" + std::to_string(i) + ".xml\n";
        site.transport->answer(origin + "/sitemap.xml",
                               ScriptedResponse::text(index, "application/xml"));
        CrawlConfiguration configuration = quietConfiguration();
        configuration.maxSitemaps = c.maxSitemaps;
        Crawler crawler = site.crawler(configuration);
        crawler.sitemapReader = std::make_shared<ScriptedSitemapReader>();
        const auto phase = crawler.fetchSitemaps(url(origin + "/"), {}, false, {});
        EXPECT_EQ(phase.facts.size(), c.fetched);
        EXPECT_EQ(phase.unread.size(), c.listed);
        EXPECT_EQ(phase.unreadCount, c.unreadCount);
    }
}

} // namespace
} // namespace vantorel::testing
