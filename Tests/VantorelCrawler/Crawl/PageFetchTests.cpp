#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ScriptedRenderer.h>
#include <Tests/VantorelCrawler/Crawl/CrawlerTestSupport.h>
#include <VantorelCrawler/Render/HTMLRenderFailure.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <gtest/gtest.h>

namespace vantorel::testing {
namespace {

const std::string page = "https://example.com/page";

TEST(PageFetchTests, OnlyHTMLDocumentsAreExtracted) {
    struct Case {
        ScriptedResponse reply;
        bool includesClientErrorPages;
        bool extracted;
    };
    const std::string html = "<title>T</title><a href=\"/x\">x</a>";
    const Case cases[] = {
        {ScriptedResponse::text(html, "TEXT/HTML; charset=utf-8"), false, true},
        {ScriptedResponse::html(html, 404), false, false},
        {ScriptedResponse::html(html, 404), true, true},
        {ScriptedResponse::html(html, 429).header("Retry-After", "7"), true, false},
        {ScriptedResponse::text(html, "application/xml"), false, false},
        {ScriptedResponse::text(html, "text/plain"), false, false},
    };
    for (const auto& c : cases) {
        ScriptedCrawl site;
        site.transport->answer(page, c.reply);
        const auto outcome = site.crawler().fetchPage(url(page), false, std::nullopt,
                                                      c.includesClientErrorPages, {});
        const PageSnapshot snapshot = pageOf(outcome);
        SCOPED_TRACE(c.reply.statusCode);
        EXPECT_EQ(snapshot.statusCode, c.reply.statusCode);
        EXPECT_TRUE(snapshot.responseFacts);
        EXPECT_EQ(snapshot.title.has_value(), c.extracted);
        EXPECT_EQ(snapshot.links.size(), c.extracted ? 1u : 0u);
        EXPECT_EQ(snapshot.retryAfter.has_value(), c.reply.statusCode == 429);
    }
}

TEST(PageFetchTests, LinkHeaderPaginationAndAlternates) {
    std::string link = "</prev-page>; rel=\"previous\", <https://example.com/fr>; rel=alternate; "
                       "hreflang=fr, <de>; rel=alternate; hreflang=de, </canon>; rel=canonical, "
                       "<https://user:secret@example.com/c2>; rel=canonical";
    for (int i = 0; i < 25; ++i)
        link += ", </n" + std::to_string(i) + ">; rel=next";
    ScriptedCrawl site;
    site.transport->answer(page, ScriptedResponse::html("<p>hi</p>").header("Link", link));
    const PageSnapshot snapshot = pageOf(site.crawler().fetchPage(url(page), false, {}, false, {}));
    ASSERT_TRUE(snapshot.pageHygiene);
    const auto& pagination = snapshot.pageHygiene->relPagination;
    ASSERT_EQ(pagination.size(), 20u);
    // "next" is looked for first, so the 25 next targets fill the 20 places.
    EXPECT_EQ(pagination.back().rel, "next");
    EXPECT_EQ(pagination.back().href, "https://example.com/n19");
    ASSERT_EQ(snapshot.hreflang.size(), 2u);
    EXPECT_EQ(snapshot.hreflang[0].writtenHref, std::nullopt);
    EXPECT_EQ(snapshot.hreflang[1].href, "https://example.com/de");
    EXPECT_EQ(snapshot.hreflang[1].writtenHref, "de");
    // As written, but a user name and password never reach the record.
    EXPECT_EQ(snapshot.canonicalHeaders,
              (std::vector<std::string>{"/canon", "https://example.com/c2"}));
}

TEST(PageFetchTests, ContentLengthValues) {
    EXPECT_EQ(Crawler::contentLength(" 1234 "), 1234);
    EXPECT_EQ(Crawler::contentLength("+12"), 12);
    EXPECT_EQ(Crawler::contentLength("-5"), -5);
    EXPECT_EQ(Crawler::contentLength("1234567890123456789"), std::nullopt);
    EXPECT_EQ(Crawler::contentLength("12a"), std::nullopt);
    EXPECT_EQ(Crawler::contentLength(""), std::nullopt);
    EXPECT_EQ(Crawler::contentLength("+"), std::nullopt);
}

TEST(PageFetchTests, NoAnswerKeepsHopsAndFailure) {
    ScriptedCrawl site;
    site.transport->answer(page, ScriptedResponse::redirect(302, "/next"));
    site.transport->answer("https://example.com/next",
                           TransportError::failure(TransportFailure::connectionRefused));
    const PageSnapshot snapshot = pageOf(site.crawler().fetchPage(url(page), false, {}, false, {}));
    EXPECT_EQ(snapshot.statusCode, 0);
    EXPECT_EQ(snapshot.redirects.size(), 1u);
    EXPECT_EQ(snapshot.fetchError, "Connection refused.");
    EXPECT_EQ(snapshot.transportFailure, TransportFailure::connectionRefused);
}

// --- Rendered pages -----------------------------------------------------------

TEST(RenderedPageTests, ServedAndRenderedListsAreMerged) {
    ScriptedCrawl site;
    site.transport->answer(
        page, ScriptedResponse::html("<title>Served</title><a href=\"/both\">b</a>"
                                     "<a href=\"/gone\">g</a><a href=\"/gone\">g</a>"));
    auto renderer = std::make_shared<ScriptedRenderer>();
    renderer->answer(page,
                     RenderedDocument{.html = "<title>Rendered</title><a href=\"/added\">a</a><a "
                                              "href=\"/both\">b</a>",
                                      .navigatedTo = URL::parse("https://example.com/elsewhere#x"),
                                      .resources = std::vector<RenderResource>{
                                          {.url = "https://cdn.example.com/app.js#v",
                                           .kind = RenderResource::Kind::script},
                                          {.url = "data:text/css,a{}"}}});
    const PageSnapshot snapshot =
        pageOf(site.crawler({}, renderer).fetchPage(url(page), false, {}, false, {}));
    EXPECT_EQ(snapshot.title, "Rendered");
    ASSERT_TRUE(snapshot.raw);
    EXPECT_EQ(snapshot.raw->title, "Served");
    EXPECT_EQ(snapshot.raw->linkCount, 3);
    ASSERT_EQ(snapshot.links.size(), 3u);
    EXPECT_EQ(snapshot.links[0].href, "https://example.com/added");
    EXPECT_EQ(snapshot.links[0].source, LinkSource::rendered);
    EXPECT_EQ(snapshot.links[1].source, LinkSource::both);
    EXPECT_EQ(snapshot.links[2].href, "https://example.com/gone");
    EXPECT_EQ(snapshot.links[2].source, LinkSource::raw);
    EXPECT_EQ(snapshot.renderedURL, "https://example.com/elsewhere");
    EXPECT_EQ(snapshot.renderResources,
              (std::vector<RenderResource>{{.url = "https://cdn.example.com/app.js",
                                            .kind = RenderResource::Kind::script}}));
    ASSERT_TRUE(snapshot.pageTypeFacts);
    EXPECT_FALSE(snapshot.pageTypeFacts->visibility);
}

// A rendering that changes nothing gives the page the served facts, and the
// served-HTML record beside it holds the same values: no fact is handed over
// on one path only.
TEST(RenderedPageTests, AnUnchangedRenderingKeepsEveryServedFact) {
    const std::string html =
        "<!doctype html><html lang=\"en\"><head><title>Shoes</title>"
        "<meta name=\"description\" content=\"Good shoes\">"
        "<meta name=\"robots\" content=\"noarchive\">"
        "<meta http-equiv=\"refresh\" content=\"30\">"
        "<meta property=\"og:title\" content=\"Shoes\">"
        "<meta name=\"twitter:card\" content=\"summary\">"
        "<link rel=\"canonical\" href=\"/shoes\">"
        "<link rel=\"alternate\" hreflang=\"de\" href=\"/de/shoes\">"
        "<script type=\"application/ld+json\">{\"@type\":\"Product\",\"name\":\"Shoes\"}"
        "</script></head><body><h1>Shoes</h1><p>Comfortable shoes for long walks.</p>"
        "<img src=\"/shoe.png\" alt=\"A shoe\"><a href=\"/boots\">Boots</a>"
        "<a href=\"/cdn-cgi/l/email-protection#abc\">mail</a></body></html>";
    ScriptedCrawl servedSite;
    servedSite.transport->answer(page, ScriptedResponse::html(html));
    const PageSnapshot served =
        pageOf(servedSite.crawler().fetchPage(url(page), false, {}, false, {}));
    ScriptedCrawl renderedSite;
    renderedSite.transport->answer(page, ScriptedResponse::html(html));
    auto renderer = std::make_shared<ScriptedRenderer>();
    renderer->answer(page, RenderedDocument{.html = html});
    const PageSnapshot rendered =
        pageOf(renderedSite.crawler({}, renderer).fetchPage(url(page), false, {}, false, {}));

    // Every fact is there to be handed over.
    EXPECT_TRUE(served.title && served.metaDescription && served.robotsMetaTags &&
                served.canonicalLinks && served.emailProtection && served.metaRefresh &&
                served.documentFacts && served.socialTags && served.wordCount &&
                served.contentHash);
    EXPECT_FALSE(served.robotsMeta.empty() || served.canonicalHrefs.empty() ||
                 served.headings.empty() || served.hreflang.empty() || served.jsonLD.empty() ||
                 served.openGraph.empty() || served.images.empty() || served.links.empty());
    EXPECT_GT(served.textLength, 0);
    ASSERT_TRUE(rendered.raw);
    const PageSnapshot::RawHTML& raw = *rendered.raw;
    EXPECT_EQ(rendered.title, served.title);
    EXPECT_EQ(raw.title, served.title);
    EXPECT_EQ(rendered.metaDescription, served.metaDescription);
    EXPECT_EQ(raw.metaDescription, served.metaDescription);
    EXPECT_EQ(rendered.robotsMeta, served.robotsMeta);
    EXPECT_EQ(raw.robotsMeta, served.robotsMeta);
    EXPECT_EQ(rendered.robotsMetaTags, served.robotsMetaTags);
    EXPECT_EQ(raw.robotsMetaTags, served.robotsMetaTags);
    EXPECT_EQ(rendered.canonicalHrefs, served.canonicalHrefs);
    EXPECT_EQ(raw.canonicalHrefs, served.canonicalHrefs);
    EXPECT_EQ(rendered.canonicalLinks, served.canonicalLinks);
    EXPECT_EQ(raw.canonicalLinks, served.canonicalLinks);
    EXPECT_EQ(rendered.headings, served.headings);
    EXPECT_EQ(raw.headings, served.headings);
    EXPECT_EQ(rendered.hreflang, served.hreflang);
    EXPECT_EQ(raw.hreflang, served.hreflang);
    EXPECT_EQ(rendered.jsonLD, served.jsonLD);
    EXPECT_EQ(raw.jsonLD, served.jsonLD);
    EXPECT_EQ(rendered.textLength, served.textLength);
    EXPECT_EQ(raw.textLength, served.textLength);
    EXPECT_EQ(rendered.emailProtection, served.emailProtection);
    EXPECT_EQ(raw.emailProtection, served.emailProtection);
    EXPECT_EQ(rendered.metaRefresh, served.metaRefresh);
    EXPECT_EQ(raw.metaRefresh, served.metaRefresh);
    EXPECT_EQ(rendered.documentFacts, served.documentFacts);
    EXPECT_EQ(raw.documentFacts, served.documentFacts);
    EXPECT_EQ(rendered.socialTags, served.socialTags);
    EXPECT_EQ(raw.socialTags, served.socialTags);
    EXPECT_EQ(rendered.wordCount, served.wordCount);
    EXPECT_EQ(raw.wordCount, served.wordCount);
    EXPECT_EQ(raw.linkCount, static_cast<std::int64_t>(served.links.size()));
    EXPECT_EQ(rendered.openGraph, served.openGraph);
    EXPECT_EQ(rendered.images, served.images);
    EXPECT_EQ(rendered.contentHash, served.contentHash);
}

TEST(RenderedPageTests, FailuresKeepTheServedValues) {
    struct Case {
        ScriptedRender render;
        std::optional<std::string> renderError;
    };
    const Case cases[] = {
        {RenderFailureMessage{"Rendering timed out after 15 seconds."},
         "Rendering timed out after 15 seconds."},
        {RenderEngineError{"engine detail"}, "JavaScript rendering failed."},
    };
    for (const auto& c : cases) {
        ScriptedCrawl site;
        site.transport->answer(page, ScriptedResponse::html("<title>Served</title>"));
        auto renderer = std::make_shared<ScriptedRenderer>();
        renderer->answer(page, c.render);
        const PageSnapshot snapshot =
            pageOf(site.crawler({}, renderer).fetchPage(url(page), false, {}, false, {}));
        EXPECT_EQ(snapshot.title, "Served");
        EXPECT_FALSE(snapshot.raw);
        EXPECT_EQ(snapshot.renderError, c.renderError);
        EXPECT_FALSE(snapshot.renderResources);
    }
}

TEST(RenderedPageTests, AStopWhileRenderingCancelsThePage) {
    ScriptedCrawl site;
    site.transport->answer(page, ScriptedResponse::html("<title>Served</title>"));
    std::stop_source stop;
    auto renderer = std::make_shared<ScriptedRenderer>();
    renderer->answerOthers([&](const RenderCall& call) -> ScriptedRender {
        stop.request_stop();
        return RenderedDocument{.html = call.html};
    });
    const auto outcome =
        site.crawler({}, renderer)
            .fetchPage(url(page), false, {}, false, FetchContext{nullptr, stop.get_token()});
    EXPECT_TRUE(outcome.isCancelled());
}

TEST(RenderedPageTests, MergeLinksRespectsTheLimit) {
    auto links = [](const std::string& prefix, int count) {
        std::vector<PageSnapshot::Link> made;
        for (int i = 0; i < count; ++i)
            made.push_back({.href = prefix + std::to_string(i)});
        return made;
    };
    std::set<Truncation> truncated;
    auto merged = Crawler::mergeLinks(links("s", 2), links("r", 9'999), 10'000, truncated);
    EXPECT_EQ(merged.size(), 10'000u);
    EXPECT_TRUE(truncated.contains(Truncation::links));
    truncated.clear();
    merged = Crawler::mergeLinks(links("s", 1), links("r", 9'999), 10'000, truncated);
    EXPECT_EQ(merged.size(), 10'000u);
    EXPECT_FALSE(truncated.contains(Truncation::links));
}

TEST(RenderedPageTests, RenderResourcesKeepDistinctHTTPRequests) {
    std::vector<RenderResource> seen = {{.url = "data:image/png;base64,AA"}, {.url = "/relative"}};
    for (int i = 0; i < 250; ++i)
        seen.push_back({.url = "https://cdn.example.com/" + std::to_string(i),
                        .kind = RenderResource::Kind::script});
    seen.push_back({.url = "HTTPS://CDN.example.com/0#f"});
    const auto kept = Crawler::renderResources(seen);
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(kept.front().url, "https://cdn.example.com/0");
}

// --- End to end through the real transport ---------------------------------------

TEST(CrawlEndToEndTests, ASmallSiteThroughLibcurl) {
    LocalHTTPServer server;
    server.route("/robots.txt", Reply::text("User-agent: *\nDisallow: /private\n", "text/plain"));
    server.route("/",
                 Reply::html("<title>Home</title><a href=\"/a\">a</a><a href=\"/private\">p</a>"
                             "<a href=\"/old\">o</a>"));
    server.route("/a", Reply::html("<title>A</title><a href=\"/\">home</a>").gzipBody());
    server.route("/old", Reply::redirect(301, "/a"));
    CrawlConfiguration configuration;
    configuration.renderJavaScript = false;
    const Crawler crawler(configuration, std::make_shared<CurlTransport>(120.0));
    const CrawlResult result = crawler.crawl(url(server.url("/")), nullptr, {});

    EXPECT_EQ(result.stopReason, CrawlResult::StopReason::completed);
    ASSERT_EQ(result.pages.size(), 3u);
    EXPECT_EQ(result.pages[0].url, server.url("/"));
    EXPECT_EQ(result.pages[0].title, "Home");
    EXPECT_EQ(result.pages[1].title, "A");
    EXPECT_EQ(result.pages[2].url, server.url("/old"));
    EXPECT_EQ(result.pages[2].finalURL, server.url("/a"));
    EXPECT_EQ(result.facts.blockedByRobots, std::vector<std::string>{server.url("/private")});
    EXPECT_EQ(server.requestCount("/robots.txt"), 1u);
    EXPECT_EQ(server.requestCount("/private"), 0u);
    ASSERT_TRUE(result.facts.agentDiscovery);
    EXPECT_EQ(result.facts.agentDiscovery->llmsTxt.outcome, AgentDiscoveryProbe::Outcome::missing);
    for (const auto& request : server.requests())
        EXPECT_TRUE(
            request.header("user-agent")->starts_with("Mozilla/5.0 (compatible; Vantorel/"));
}

} // namespace
} // namespace vantorel::testing
