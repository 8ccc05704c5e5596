/*
 * Tests a page's place in the internal link graph: how it was discovered, its inbound and outbound
 * link counts and its click depth. A small Site supplies scan, pages and facts; internalLinkGraph
 * turns them into a graph, and LinkGraphExport and PageLinkPlace read one page from it.
 * PageLinkMetrics takes the same three inputs and returns a short result for all pages at once.
 * Without a usable start URL there is no graph, and the exports must cope with that. The last test
 * covers hreflang discovery and who owns the pages.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelStore/Export/LinkGraphExport.h>
#include <VantorelStore/Export/PageLinkMetrics.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Cells = std::vector<std::string>;

// The start page links to /b twice (once nofollow); /b links back; /s is
// only in the sitemap; /r redirects to /b; /stop ended on a redirect.
struct Site {
    // The start URL is the root of the graph: click depths are counted from it, and a value that
    // does not parse leaves the scan without a graph.
    ScanRecord scan{.id = "scan-1", .startURL = "https://a.example/"};
    CrawlFacts facts;
    std::vector<PageSnapshot> pages;

    // The start page is built with three links, two of them to /b and one to another host. That
    // gives the outbound numbers below: 2 internal links, 1 internal target, 1 nofollow link and 1
    // external link.
    Site() {
        facts.sitemaps = {
            testing::sitemapFact("https://a.example/sitemap.xml", {"https://a.example/s"})};
        PageSnapshot start = testing::htmlPage("https://a.example/");
        PageSnapshot::Link relNofollow = testing::link("https://a.example/b", true);
        start.links = {testing::link("https://a.example/b"), relNofollow,
                       testing::link("https://other.example/")};
        PageSnapshot b = testing::htmlPage("https://a.example/b");
        b.links = {testing::link("https://a.example/")};
        PageSnapshot stopped = testing::htmlPage("https://a.example/stop", 301);
        stopped.redirects = {RedirectHop{.url = "https://a.example/stop", .statusCode = 301}};
        pages = {start, b, testing::htmlPage("https://a.example/s"),
                 testing::redirectedPage("https://a.example/r", "https://a.example/b"), stopped};
    }

    // The URL must belong to one of the pages, since the search result is used without a check.
    // The reference points into this Site, so it lasts only as long as the Site and its unchanged
    // page list.
    const PageSnapshot& page(std::string_view url) const {
        return *std::ranges::find(pages, url, &PageSnapshot::url);
    }
};

TEST(LinkGraphExport, PagesInTheGraph) {
    const Site site;
    const auto graph = internalLinkGraph(site.scan, site.pages, site.facts);
    ASSERT_TRUE(graph);

    // The start page is discovered in two ways, because /b links back to it. Its click depth stays
    // 0 all the same.
    EXPECT_EQ(LinkGraphExport::make(site.page("https://a.example/"), *graph).toJSON(),
              jsonOf(R"({"discovered_via": ["start_url", "internal_link"],
                         "inbound": {"linking_pages": 1, "followed_linking_pages": 1,
                                     "nofollow_linking_pages": 0, "links": 1,
                                     "followed_links": 1, "nofollow_links": 0,
                                     "via_redirect_links": 0},
                         "outbound": {"internal_links": 2, "internal_targets": 1,
                                      "nofollow_internal_links": 1, "external_links": 1,
                                      "self_links": 0},
                         "algorithm": "vantorel-link-graph-1", "click_depth": 0,
                         "click_depth_algorithm": "vantorel-click-depth-1"})"));

    const Json b = LinkGraphExport::make(site.page("https://a.example/b"), *graph).toJSON();
    // The start page links to /b both with and without nofollow, so it counts as a followed and as
    // a nofollow linking page. The two numbers therefore add up to 2 while linking_pages is 1.
    EXPECT_EQ(b["inbound"], jsonOf(R"({"linking_pages": 1, "followed_linking_pages": 1,
                                       "nofollow_linking_pages": 1, "links": 2,
                                       "followed_links": 1, "nofollow_links": 1,
                                       "via_redirect_links": 0})"));
    EXPECT_EQ(b["click_depth"], 1);

    const Json sitemapOnly =
        LinkGraphExport::make(site.page("https://a.example/s"), *graph).toJSON();
    EXPECT_EQ(sitemapOnly["discovered_via"], jsonOf(R"(["sitemap"])"));
    // No link leads to /s, so it has no depth. Null keeps this apart from the start page's 0.
    EXPECT_EQ(sitemapOnly["click_depth"], nullptr);
    // The last two cells are outbound counts. They are zero here because /s has a document without
    // links, and blank for the redirecting pages below.
    EXPECT_EQ(
        LinkGraphExport::csvCells(PageLinkPlace::of(site.page("https://a.example/s"), *graph)),
        (Cells{"sitemap", "0", "0", "0", "0", "0", "0"}));

    // Neither the page that redirects to /b nor one that stopped on a
    // redirect has links of its own.
    for (const char* url : {"https://a.example/r", "https://a.example/stop"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(LinkGraphExport::make(site.page(url), *graph).toJSON()["outbound"], nullptr);
        const Cells cells = LinkGraphExport::csvCells(PageLinkPlace::of(site.page(url), *graph));
        EXPECT_EQ(cells[5], "");
        EXPECT_EQ(cells[6], "");
    }
    // Several ways of discovery share one cell, joined by a semicolon and a blank.
    EXPECT_EQ(LinkGraphExport::csvCells(PageLinkPlace::of(site.page("https://a.example/"), *graph)),
              (Cells{"start_url; internal_link", "1", "1", "0", "1", "2", "1"}));
}

// All three entry points accept a scan without a graph: the graph itself is absent, the metrics
// are empty, and a missing place still fills seven blank cells so that the table columns stay
// aligned.
TEST(LinkGraphExport, ScanWithoutAGraph) {
    Site site;
    site.scan.startURL = "::not a url";
    EXPECT_FALSE(internalLinkGraph(site.scan, site.pages, site.facts));
    EXPECT_TRUE(PageLinkMetrics::byURL(site.scan, site.pages, site.facts).empty());
    EXPECT_EQ(LinkGraphExport::csvCells(std::nullopt), Cells(7));
}

// The first number counts linking pages and not links, so /b has 1 although two links point to it.
// The second is the click depth, absent where links do not lead from the start page. Pages without
// inbound links are still listed.
TEST(PageLinkMetrics, EveryPageByURL) {
    const Site site;
    const auto metrics = PageLinkMetrics::byURL(site.scan, site.pages, site.facts);
    EXPECT_EQ(metrics, (std::map<std::string, PageLinkMetrics>{
                           {"https://a.example/", {1, 0}},
                           {"https://a.example/b", {1, 1}},
                           {"https://a.example/s", {0, std::nullopt}},
                           {"https://a.example/r", {0, std::nullopt}},
                           {"https://a.example/stop", {0, std::nullopt}},
                       }));
}

// No link or sitemap names /de, so the hreflang alternate is the only possible way to discover it.
// An unset cluster flag behaves like false.
TEST(ScanLinkGraph, HreflangTargetsOnlyWithTheClusterCheck) {
    Site site;
    PageSnapshot& start = site.pages[0];
    start.hreflang = {HreflangAlternate{.lang = "de", .href = "https://a.example/de"}};
    // Adding a page can move the vector's storage and leave the start reference dangling, so the
    // alternate has to be set through it before this line.
    site.pages.push_back(testing::htmlPage("https://a.example/de"));
    // Changes the shared facts and builds a new graph on every call, because the flag is read when
    // the graph is made.
    const auto discovered = [&](std::optional<bool> cluster) {
        site.facts.hreflangCluster = cluster;
        return internalLinkGraph(site.scan, site.pages, site.facts)
            ->discovery("https://a.example/de");
    };
    using Discovery = InternalLinkGraph::Discovery;
    EXPECT_EQ(discovered(true), std::vector{Discovery::hreflangTarget});
    EXPECT_EQ(discovered(false), std::vector<Discovery>{});
    EXPECT_EQ(discovered(std::nullopt), std::vector<Discovery>{});

    // The shared form keeps the caller's pages instead of a copy.
    const auto shared = std::make_shared<const std::vector<PageSnapshot>>(site.pages);
    const auto graph = internalLinkGraph(site.scan, shared, site.facts);
    // Compares addresses, not contents: an equal copy of the start page inside the graph would
    // fail here.
    EXPECT_EQ(graph->source("https://a.example/"), &(*shared)[0]);
}

} // namespace
} // namespace vantorel
