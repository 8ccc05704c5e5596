// A script-built page crawled from the local server with rendering on,
// through libcurl and a real Chromium, then analysed: the rendered-content
// findings must come from what the browser's scripts actually changed.

#include <Tests/Support/ChromiumTesting.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/LocalHTTPServer.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Render/ChromiumProcess.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace vantorel {
namespace {

using testing::LocalHTTPServer;
using testing::Reply;

// The served HTML says noindex, names one canonical and a lamp, and has
// hardly any text; its script lifts the noindex, moves the canonical,
// renames the page and the lamp, and writes the content and the links.
const std::string scriptBuiltPage = R"(<!DOCTYPE html>
<html><head>
<title>Loading</title>
<meta name="robots" content="noindex">
<link rel="canonical" href="/old">
<script type="application/ld+json">{"@type":"Product","name":"Lamp","offers":{"price":10}}</script>
</head><body><div id="app">Loading…</div>
<script>
  document.querySelector('meta[name=robots]').remove();
  document.querySelector('link[rel=canonical]').href = '/new';
  document.title = 'Desk lamps';
  document.querySelector('script[type="application/ld+json"]').textContent =
      JSON.stringify({'@type': 'Product', name: 'Desk lamp', offers: {price: 12}});
  const app = document.getElementById('app');
  app.innerHTML = '<h1>Desk lamps</h1><p>' + 'Bright, adjustable lamps for every desk. '.repeat(12) +
      '</p>' + [1, 2, 3, 4].map(n => '<a href="/lamp-' + n + '">Lamp ' + n + '</a>').join(' ');
</script>
</body></html>)";

// Each ASSERT guards the reads after it: the crawl must yield a page, the page must be rendered,
// and only then are findings compared. The EXPECT checks carry on after a failure, so one run can
// show several wrong findings.
TEST(RenderedPageAnalysis, FindsWhatScriptsChanged) {
    // A machine without Chromium fails here rather than skipping the test, so a run that never
    // rendered anything can't count as a pass.
    ASSERT_TRUE(ChromiumProcess::findOnPath())
        << "Chromium is needed on PATH (scripts/bootstrap test installs it)";
    LocalHTTPServer server;
    server.route("/", Reply::html(scriptBuiltPage));

    // The server has a route for "/" alone. The crawl is therefore held to that one page, and the
    // extra lookups for sitemaps, agent discovery, absent pages and HTTPS are switched off.
    CrawlConfiguration configuration;
    configuration.maxPages = 1;
    configuration.readSitemaps = false;
    configuration.checkAgentDiscovery = false;
    configuration.probeMissingPages = false;
    configuration.checkHTTPS = false;
    const std::shared_ptr<HTMLRenderer> renderer = testing::offlineRenderer();
    const Crawler crawler(configuration, std::make_shared<CurlTransport>(120.0), renderer);
    const URL start = *URL::parse(server.url("/"));
    const CrawlResult result = crawler.crawl(start, nullptr, {});
    // The size is asserted before indexing. The page is then held by reference into result, so
    // result has to outlive every later use of it.
    ASSERT_EQ(result.pages.size(), 1u);
    const PageSnapshot& page = result.pages[0];
    // An unrendered page has no second version to compare. Stopping here prints the render error
    // instead of a list of absent findings.
    ASSERT_TRUE(page.wasRendered()) << page.renderError.value_or("no render error");
    ASSERT_EQ(page.renderError, std::nullopt);

    const auto findings = PageAnalyzer().analyze(page);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    // Only codes whose raw value starts with "js_" are kept, so other findings about this small
    // page don't affect the comparison. Keying by code also makes the order in which findings are
    // reported irrelevant.
    std::map<IssueCode, std::string> rendering;
    for (const auto& finding : findings) {
        if (rawValue(finding.code).starts_with("js_"))
            rendering.emplace(finding.code, finding.detail);
    }
    // The page uses relative addresses such as /old and /lamp-1, but the findings give absolute
    // ones, so the expected texts are built from the running server's origin.
    const std::string origin = server.origin();
    // "Loading…" against the heading, the paragraph and the link texts.
    ASSERT_EQ(page.raw->textLength, 8);
    // The repeated sentence has 41 characters with its trailing space, so twelve copies give 492.
    // The 10 of the heading and four link texts of 6 take the total past 500. An absent length
    // counts as 0 and fails.
    ASSERT_GT(page.textLength.value_or(0), 500);
    // Only the start and the end of this text are compared, which leaves the rendered length and
    // the percentage open. If the finding is absent, operator[] yields an empty string and the
    // check below fails.
    const std::string content = rendering[IssueCode::jsContentDependsOnJavaScript];
    EXPECT_TRUE(content.starts_with("The served HTML has 8 characters of visible text, the "
                                    "rendered page ") &&
                content.ends_with("%). The served HTML is an almost empty app shell."))
        << content;
    // With the loosely matched entry gone, the rest can be compared as a whole map, so an extra
    // js_ finding fails just as an absent one does.
    rendering.erase(IssueCode::jsContentDependsOnJavaScript);
    // The unchanged @type doesn't appear in the structured data text, and of the four new links
    // three are named before the ellipsis.
    EXPECT_EQ(rendering, (std::map<IssueCode, std::string>{
                             {IssueCode::jsNoindexRemovedByJavaScript,
                              "The served HTML says noindex (\"noindex\"); after rendering it "
                              "doesn't. Google may not render the page at all."},
                             {IssueCode::jsCanonicalChanged,
                              "Served HTML: " + origin + "/old. Rendered: " + origin + "/new."},
                             {IssueCode::jsTitleChanged,
                              "Served HTML: \"Loading\". Rendered: \"Desk lamps\"."},
                             {IssueCode::jsH1RenderedOnly,
                              "Rendered H1: \"Desk lamps\". The served HTML has no H1 with text."},
                             {IssueCode::jsStructuredDataChanged,
                              "Differs after rendering: name: Lamp \u2192 Desk lamp; offers.price: "
                              "10 \u2192 12."},
                             {IssueCode::jsLinksRenderedOnly,
                              "4 of 4 internal links exist only after rendering: " + origin +
                                  "/lamp-1, " + origin + "/lamp-2, " + origin + "/lamp-3, \u2026"},
                         }));

    // The site analysis condenses it: the one compared page depends on JavaScript.
    const auto report = SiteAnalyzer().analyze(result.pages, start, CrawlScope::host, result.facts);
    // Asserted because the lines below dereference it.
    ASSERT_TRUE(report.javaScriptDependency);
    EXPECT_EQ(report.javaScriptDependency->comparedPages, 1);
    EXPECT_EQ(report.javaScriptDependency->affectedPages, 1);
    EXPECT_EQ(report.javaScriptDependency->examples, std::vector<std::string>{page.url});
    // Only the presence of this code is required; the site report may hold other findings as well.
    EXPECT_TRUE(std::ranges::any_of(report.findings, [](const Finding& finding) {
        return finding.code == IssueCode::jsSiteReliesOnJavaScript;
    }));
}

} // namespace
} // namespace vantorel
