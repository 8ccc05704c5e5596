#include <Tests/VantorelCore/SiteModel/SiteModelFixtures.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using Discovery = InternalLinkGraph::Discovery;
using Discoveries = std::vector<Discovery>;
using NofollowReason = InternalLinkGraph::NofollowReason;
using Outbound = InternalLinkGraph::Outbound;
using Strings = std::vector<std::string>;
using testing::htmlPage;
using testing::link;
using testing::redirectedPage;
using testing::robotsMeta;

std::string at(const std::string& path) {
    return "https://example.com" + path;
}

PageSnapshot pageLinkingTo(const std::string& path, std::initializer_list<const char*> targets) {
    auto page = htmlPage(at(path));
    for (const char* target : targets)
        page.links.push_back(link(std::string(target).starts_with("/") ? at(target) : target));
    return page;
}

InternalLinkGraph graphOf(std::vector<PageSnapshot> pages,
                          const std::vector<SitemapFact>& sitemaps = {},
                          bool includeHreflangTargets = false,
                          const char* start = "https://Example.com",
                          CrawlScope scope = CrawlScope::host) {
    return InternalLinkGraph(std::move(pages), *URL::parse(start), scope, sitemaps,
                             includeHreflangTargets);
}

std::optional<std::int64_t> depth(const InternalLinkGraph& graph, const std::string& path) {
    return graph.clickDepth(at(path));
}

TEST(InternalLinkGraph, ClickDepthsWithCyclesAndOrphans) {
    const auto graph = graphOf(
        {
            pageLinkingTo("/", {"/a", "/b"}),
            pageLinkingTo("/a", {"/c", "/"}),
            pageLinkingTo("/b", {"/a", "/b"}),
            pageLinkingTo("/c", {"/a", "/d"}),
            pageLinkingTo("/d", {"/c"}),
            pageLinkingTo("/orphan", {"/a"}),
        },
        {SitemapFact{.url = at("/sitemap.xml"), .urls = {at("/orphan"), at("/a")}}});

    EXPECT_EQ(graph.start(), at("/"));
    EXPECT_EQ(graph.rootURLs(), Strings{at("/")});
    const struct {
        const char* path;
        std::optional<std::int64_t> depth;
        Strings clickPath;
    } cases[] = {
        {"/", 0, {at("/")}},
        {"/a", 1, {at("/"), at("/a")}},
        {"/b", 1, {at("/"), at("/b")}},
        {"/c", 2, {at("/"), at("/a"), at("/c")}},
        {"/d", 3, {at("/"), at("/a"), at("/c"), at("/d")}},
        {"/orphan", std::nullopt, {}},
        {"/unknown", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(depth(graph, c.path), c.depth) << c.path;
        EXPECT_EQ(graph.clickPath(at(c.path)), c.clickPath) << c.path;
    }
    EXPECT_EQ(graph.maxClickDepth(), 3);
    EXPECT_EQ(graph.clickParent(at("/c")), at("/a"));
    EXPECT_EQ(graph.clickParent(at("/")), std::nullopt);

    EXPECT_EQ(graph.discovery(at("/")),
              (Discoveries{Discovery::startURL, Discovery::internalLink}));
    EXPECT_EQ(graph.discovery(at("/a")),
              (Discoveries{Discovery::sitemap, Discovery::internalLink}));
    EXPECT_EQ(graph.discovery(at("/orphan")), Discoveries{Discovery::sitemap});
    EXPECT_EQ(graph.sitemapsListing(at("/orphan")), Strings{at("/sitemap.xml")});
    EXPECT_TRUE(graph.sitemapsListing(at("/b")).empty());

    // The orphan's own link still counts: links of every source do.
    const auto toA = graph.inbound(at("/a"));
    EXPECT_EQ(toA.sourcePages(), (Strings{at("/"), at("/b"), at("/c"), at("/orphan")}));
    EXPECT_EQ(toA.linkCount(), 4);
    EXPECT_TRUE(graph.inbound(at("/orphan")).occurrences().empty());
    EXPECT_EQ(graph.outbound(at("/b")), (Outbound{1, 1, 0, 0, 1}));
    EXPECT_EQ(graph.outbound(at("/unknown")), std::nullopt);
    EXPECT_EQ(graph.linkTotals(), (InternalLinkGraph::LinkTotals{6, 9, 0, 0}));
}

TEST(InternalLinkGraph, LinksToRedirectingURLs) {
    auto home = pageLinkingTo("/", {"/old", "/gone", "/failed", "/plain"});
    auto old = redirectedPage(at("/old"), at("/new"));
    old.links.push_back(link(at("/elsewhere")));
    auto fresh = pageLinkingTo("/new", {"/old", "/new", "/deep"});
    auto gone = redirectedPage(at("/gone"), "https://other.test/");
    auto failed = redirectedPage(at("/failed"), at("/failed/"), 1, 0);
    const auto graph = graphOf(
        {home, old, fresh, gone, failed, pageLinkingTo("/plain", {}), pageLinkingTo("/deep", {})});

    const auto toOld = graph.inbound(at("/old")).occurrences();
    ASSERT_EQ(toOld.size(), 1u);
    EXPECT_EQ(toOld[0].viaRedirect, std::nullopt);
    const auto toNew = graph.inbound(at("/new"));
    ASSERT_EQ(toNew.linkCount(), 1);
    EXPECT_EQ(toNew.occurrences()[0].viaRedirect, at("/old"));
    EXPECT_EQ(toNew.occurrences()[0].href, at("/old"));
    EXPECT_EQ(toNew.viaRedirectCount(), 1);
    for (const char* path : {"/gone", "/failed", "/plain"})
        EXPECT_EQ(graph.inbound(at(path)).viaRedirectCount(), 0) << path;
    EXPECT_EQ(graph.inbound(at("/failed/")).linkCount(), 0);

    // Counted once, by its href.
    EXPECT_EQ(graph.outbound(at("/")), (Outbound{4, 4, 0, 0, 0}));
    // A link back to a URL that redirects to the page itself is a self link.
    EXPECT_EQ(graph.outbound(at("/new")), (Outbound{1, 1, 0, 0, 2}));
    // The redirected fetch is not the source of /new: the direct one is.
    EXPECT_EQ(graph.source(at("/new"))->url, at("/new"));

    // A redirect costs no click; expanding /old walks the page at /new.
    EXPECT_EQ(depth(graph, "/old"), 1);
    EXPECT_EQ(depth(graph, "/new"), 1);
    EXPECT_EQ(depth(graph, "/deep"), 2);
    EXPECT_EQ(graph.clickParent(at("/deep")), at("/new"));
    EXPECT_EQ(depth(graph, "/elsewhere"), std::nullopt);

    EXPECT_EQ(graph.discovery(at("/old")), Discoveries{Discovery::internalLink});
    EXPECT_TRUE(graph.discovery(at("/new")).empty()); // linked only through /old
}

TEST(InternalLinkGraph, NofollowLinksMakeNoClickDepth) {
    auto metaNofollow = pageLinkingTo("/meta", {"/x"});
    metaNofollow.links.push_back(link(at("/y"), true));
    metaNofollow.robotsMetaTags = std::vector{robotsMeta("nofollow", "googlebot")};
    auto servedNofollow = testing::rendered(pageLinkingTo("/served", {"/z"}));
    servedNofollow.raw->robotsMetaTags = std::vector{robotsMeta("nofollow")};
    servedNofollow.robotsMetaTags = std::vector<RobotsMetaTag>{};
    auto headerNone = pageLinkingTo("/header", {"/w"});
    headerNone.robotsHeaders = {"bingbot: none"};
    auto otherAgent = pageLinkingTo("/other", {"/v"});
    otherAgent.robotsMetaTags = std::vector{robotsMeta("nofollow", "applebot")};
    auto home = pageLinkingTo("/", {"/meta", "/served", "/header", "/other"});
    home.links.push_back(link(at("/x"), true));

    const auto graph = graphOf({home, metaNofollow, servedNofollow, headerNone, otherAgent,
                                pageLinkingTo("/x", {}), pageLinkingTo("/y", {})});

    const auto toX = graph.inbound(at("/x"));
    const auto occurrences = toX.occurrences();
    ASSERT_EQ(occurrences.size(), 2u);
    EXPECT_EQ(occurrences[0].sourcePage, at("/"));
    EXPECT_EQ(occurrences[0].nofollowReason, NofollowReason::rel);
    EXPECT_EQ(occurrences[1].sourcePage, at("/meta"));
    EXPECT_EQ(occurrences[1].nofollowReason, NofollowReason::page);
    // The first ones only, in the same order.
    EXPECT_EQ(toX.occurrences(1), (std::vector{occurrences[0]}));
    EXPECT_EQ(toX.occurrences(5), occurrences);
    EXPECT_TRUE(toX.occurrences(0).empty());
    EXPECT_EQ(toX.followedCount(), 0);
    EXPECT_EQ(toX.nofollowSourcePages(), (Strings{at("/"), at("/meta")}));
    EXPECT_TRUE(toX.followedSourcePages().empty());
    EXPECT_EQ(graph.inbound(at("/y")).occurrences()[0].nofollowReason, NofollowReason::rel);

    for (const char* path : {"/x", "/y", "/z", "/w"})
        EXPECT_EQ(depth(graph, path), std::nullopt) << path;
    EXPECT_EQ(depth(graph, "/v"), 2);
    EXPECT_EQ(graph.outbound(at("/meta")), (Outbound{2, 2, 2, 0, 0}));
    EXPECT_EQ(graph.linkTotals().nofollowInternalLinks, 5);
}

TEST(InternalLinkGraph, LinkKindsAndPositions) {
    auto page = pageLinkingTo("/", {"/cdn-cgi/l/email-protection#abc", "/a", "https://other.test/a",
                                    "not a url", "mailto:someone@example.com",
                                    "http://example.com:8080/a", "/a", "/"});
    page.links[1].anchorText = "About";
    page.links[1].rel = "help";
    page.links[1].source = LinkSource::both;
    const auto graph = graphOf({page, pageLinkingTo("/a", {"/cdn-cgi/l/email-protection/"})});

    EXPECT_EQ(graph.outbound(at("/")), (Outbound{2, 1, 0, 4, 1}));
    EXPECT_EQ(graph.outbound(at("/a")), (Outbound{0, 0, 0, 0, 0}));
    const auto occurrences = graph.inbound(at("/a")).occurrences();
    ASSERT_EQ(occurrences.size(), 2u);
    EXPECT_EQ(occurrences[0].index, 1);
    EXPECT_EQ(occurrences[1].index, 6);
    EXPECT_EQ(graph.inbound("https://other.test/a").linkCount(), 0);
    EXPECT_TRUE(graph.discovery("https://other.test/a").empty());

    EXPECT_EQ(occurrences[0].evidenceRecord(),
              (EvidenceRecord{{"source_page", EvidenceScalar::text(at("/"))},
                              {"href", EvidenceScalar::text(at("/a"))},
                              {"via_redirect", EvidenceScalar::null()},
                              {"anchor_text", EvidenceScalar::text("About")},
                              {"rel", EvidenceScalar::text("help")},
                              {"nofollow", EvidenceScalar::boolean(false)},
                              {"nofollow_reason", EvidenceScalar::null()},
                              {"link_source", EvidenceScalar::text("both")}}));
    const InternalLinkGraph::Occurrence redirected{
        .sourcePage = "s", .href = "h", .viaRedirect = "h", .nofollowReason = NofollowReason::page};
    const auto record = redirected.evidenceRecord();
    EXPECT_EQ(record.at("via_redirect"), EvidenceScalar::text("h"));
    EXPECT_EQ(record.at("nofollow"), EvidenceScalar::boolean(true));
    EXPECT_EQ(record.at("nofollow_reason"), EvidenceScalar::text("page"));
    EXPECT_EQ(record.at("link_source"), EvidenceScalar::null());
}

TEST(InternalLinkGraph, InboundOrder) {
    const auto graph = graphOf({
        pageLinkingTo("/z", {"/t", "/r", "/t"}),
        pageLinkingTo("/", {"/z", "/m", "/t"}),
        pageLinkingTo("/m", {"/r"}),
        redirectedPage(at("/r"), at("/t")),
        pageLinkingTo("/t", {}),
    });
    Strings order;
    for (const auto& occurrence : graph.inbound(at("/t")).occurrences())
        order.push_back(occurrence.sourcePage + " " + std::to_string(occurrence.index) + " " +
                        occurrence.viaRedirect.value_or("-"));
    EXPECT_EQ(order, (Strings{at("/") + " 2 -", at("/m") + " 0 " + at("/r"), at("/z") + " 0 -",
                              at("/z") + " 1 " + at("/r"), at("/z") + " 2 -"}));
}

TEST(InternalLinkGraph, SourcePages) {
    auto viaX = redirectedPage(at("/x"), at("/final"));
    viaX.links.push_back(link(at("/from-x")));
    auto viaY = redirectedPage(at("/y"), at("/final"));
    viaY.links.push_back(link(at("/from-y")));
    auto twoHops = redirectedPage(at("/a"), at("/final"), 2);
    twoHops.links.push_back(link(at("/from-a")));
    auto plainText = pageLinkingTo("/notes.txt", {"/from-text"});
    plainText.contentType = "text/plain";
    auto noType = pageLinkingTo("/untyped", {"/from-untyped"});
    noType.contentType.reset();
    auto offSite = redirectedPage(at("/leave"), "https://other.test/");
    offSite.links.push_back(link(at("/from-other")));
    auto serverError = pageLinkingTo("/error", {"/from-error"});
    serverError.statusCode = 500;
    auto xhtml = pageLinkingTo("/xhtml", {"/from-xhtml"});
    xhtml.contentType = "application/xhtml+xml";

    const auto graph = graphOf({pageLinkingTo("/", {}), viaY, twoHops, viaX, plainText, noType,
                                offSite, serverError, xhtml});
    EXPECT_EQ(graph.source(at("/final"))->url, at("/x"));
    EXPECT_EQ(graph.inbound(at("/from-x")).linkCount(), 1);
    for (const char* path :
         {"/from-y", "/from-a", "/from-text", "/from-untyped", "/from-other", "/from-error"})
        EXPECT_EQ(graph.inbound(at(path)).linkCount(), 0) << path;
    EXPECT_EQ(graph.inbound(at("/from-xhtml")).linkCount(), 1);
    EXPECT_EQ(graph.source(at("/notes.txt")), nullptr);
    EXPECT_EQ(graph.outbound(at("/notes.txt")), std::nullopt);
    EXPECT_TRUE(graph.isCrawled(at("/notes.txt")));
    EXPECT_FALSE(graph.isCrawled(at("/final")));
    EXPECT_EQ(graph.linkTotals().pages, 3); // "/", "/final", "/xhtml"
    EXPECT_EQ(graph.sourceURLs(), (std::vector<std::string>{at("/"), at("/final"), at("/xhtml")}));
}

TEST(InternalLinkGraph, ABorrowingGraphReadsTheCallersPages) {
    const std::vector<PageSnapshot> pages{pageLinkingTo("/", {"/a"}), pageLinkingTo("/a", {"/"})};
    const auto graph = InternalLinkGraph::borrowing(pages, *URL::parse("https://Example.com"),
                                                    CrawlScope::host, {}, false);
    EXPECT_EQ(graph.source(at("/a")), &pages[1]);
    EXPECT_EQ(graph.inbound(at("/a")).occurrences(),
              graphOf(pages).inbound(at("/a")).occurrences());
    EXPECT_EQ(graph.clickDepths(), graphOf(pages).clickDepths());
}

// Every answer of a detached graph is the graph over the pages', long after
// the pages are gone, whether it was built detached or first used beside the
// pages, let them go and quoted them later from where they were moved.
TEST(InternalLinkGraph, ADetachedGraphAnswersAsTheGraphOverItsPages) {
    const URL start = *URL::parse("https://Example.com");
    const std::vector<SitemapFact> sitemaps{
        {.url = at("/sitemap.xml"), .urls = {at("/"), at("/new"), at("/orphan")}}};
    std::optional<InternalLinkGraph> detached;
    std::optional<InternalLinkGraph> letGo;
    std::optional<InternalLinkGraph> overPages;
    std::set<std::string> urls;
    {
        auto home = pageLinkingTo("/", {"/old", "/new", "/a", "https://other.test/a", "/x",
                                        "/cdn-cgi/l/email-protection#abc", "/"});
        home.links[2].anchorText = "About";
        home.links[2].rel = "help";
        home.links[2].source = LinkSource::both;
        home.links.push_back(link(at("/x"), true));
        home.links.back().anchorText = "";
        auto old = redirectedPage(at("/old"), at("/new"));
        auto fresh = pageLinkingTo("/new", {"/old", "/deep", "/a"});
        fresh.links[1].source = LinkSource::rendered;
        auto meta = pageLinkingTo("/a", {"/x", "/new"});
        meta.robotsMetaTags = std::vector{robotsMeta("nofollow", "googlebot")};
        auto viaY = redirectedPage(at("/y"), at("/final"));
        viaY.links.push_back(link(at("/deep")));
        const std::vector<PageSnapshot> pages{home,
                                              old,
                                              fresh,
                                              meta,
                                              viaY,
                                              pageLinkingTo("/deep", {"/final", "/y"}),
                                              pageLinkingTo("/x", {}),
                                              pageLinkingTo("/orphan", {"/a"})};
        for (const auto& page : pages) {
            urls.insert(page.url);
            urls.insert(page.finalURL);
            for (const auto& pageLink : page.links)
                urls.insert(pageLink.href);
        }
        detached = InternalLinkGraph::detached(pages, start, CrawlScope::host, sitemaps, false);
        overPages = InternalLinkGraph(pages, start, CrawlScope::host, sitemaps, false);
        std::vector<PageSnapshot> borrowed = pages;
        auto used =
            InternalLinkGraph::borrowing(borrowed, start, CrawlScope::host, sitemaps, false);
        EXPECT_EQ(used.source(at("/a")), &borrowed[3]);
        auto unquoted = std::move(used).withoutPages();
        const std::vector<PageSnapshot> moved = std::move(borrowed);
        letGo = std::move(unquoted).quoting(moved);
    }
    for (const auto& [name, graph] :
         {std::pair<std::string, const InternalLinkGraph&>{"built detached", *detached},
          {"let its pages go", *letGo}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(graph.linkTotals(), overPages->linkTotals());
        EXPECT_EQ(graph.maxClickDepth(), overPages->maxClickDepth());
        EXPECT_EQ(graph.rootURLs(), overPages->rootURLs());
        EXPECT_EQ(graph.crawledURLs(), overPages->crawledURLs());
        EXPECT_EQ(graph.sourceURLs(), overPages->sourceURLs());
        EXPECT_EQ(graph.clickDepths(), overPages->clickDepths());
        EXPECT_EQ(graph.clickParents(), overPages->clickParents());
        for (const auto& url : urls) {
            SCOPED_TRACE(url);
            const auto inbound = graph.inbound(url);
            const auto expected = overPages->inbound(url);
            EXPECT_EQ(inbound.occurrences(), expected.occurrences());
            EXPECT_EQ(inbound.occurrences(1), expected.occurrences(1));
            EXPECT_EQ(inbound.followedSourcePages(), expected.followedSourcePages());
            EXPECT_EQ(inbound.nofollowSourcePages(), expected.nofollowSourcePages());
            EXPECT_EQ(inbound.viaRedirectCount(), expected.viaRedirectCount());
            EXPECT_EQ(graph.discovery(url), overPages->discovery(url));
            EXPECT_EQ(graph.clickDepth(url), overPages->clickDepth(url));
            EXPECT_EQ(graph.clickPath(url), overPages->clickPath(url));
            EXPECT_EQ(graph.outbound(url), overPages->outbound(url));
            EXPECT_EQ(graph.sitemapsListing(url), overPages->sitemapsListing(url));
            EXPECT_EQ(graph.isCrawled(url), overPages->isCrawled(url));
            const PageSnapshot* source = overPages->source(url);
            EXPECT_EQ(graph.sourceURL(url),
                      source ? std::optional<std::string>(source->url) : std::nullopt);
            // There is no page to give.
            EXPECT_EQ(graph.source(url), nullptr);
        }
        EXPECT_EQ(graph.sourceURL(at("/final")), at("/y"));
        EXPECT_EQ(graph.inbound(at("/a")).occurrences().at(0).anchorText, "About");
    }
}

// A graph lets its pages go only when nothing else could still read them
// through it, and quotes the links of its own pages only.
TEST(InternalLinkGraph, LetsItsPagesGoOnlyAloneAndQuotesOnlyItsOwnPages) {
    const std::vector<PageSnapshot> pages{pageLinkingTo("/", {"/a"}), pageLinkingTo("/a", {"/"})};
    const URL start = *URL::parse("https://example.com");
    auto shared = InternalLinkGraph::borrowing(pages, start, CrawlScope::host, {}, false);
    const auto inbound = shared.inbound(at("/a"));
    EXPECT_THROW((void)std::move(shared).withoutPages(), std::logic_error);
    EXPECT_EQ(inbound.occurrences().size(), 1u);

    const std::vector<std::vector<PageSnapshot>> others{
        {pages[0]}, {pages[1], pages[0]}, {pages[0], pageLinkingTo("/b", {"/"})}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.size());
        auto unquoted =
            InternalLinkGraph::borrowing(pages, start, CrawlScope::host, {}, false).withoutPages();
        EXPECT_THROW((void)std::move(unquoted).quoting(other), std::logic_error);
    }
}

TEST(InternalLinkGraph, StartPages) {
    // The start page redirected to the other scheme: both are roots.
    auto start = redirectedPage("http://example.com/", "https://example.com/");
    auto home = pageLinkingTo("/", {"/a"});
    const auto redirectedStart =
        graphOf({start, home, pageLinkingTo("/a", {})}, {}, false, "http://example.com");
    EXPECT_EQ(redirectedStart.rootURLs(), (Strings{"http://example.com/", at("/")}));
    EXPECT_TRUE(redirectedStart.isRootURL(at("/")));
    EXPECT_EQ(redirectedStart.clickDepth("http://example.com/"), 0);
    EXPECT_EQ(depth(redirectedStart, "/"), 0);
    EXPECT_EQ(depth(redirectedStart, "/a"), 1);
    EXPECT_EQ(redirectedStart.clickPath(at("/a")), (Strings{at("/"), at("/a")}));
    EXPECT_EQ(redirectedStart.discovery("http://example.com/"), Discoveries{Discovery::startURL});
    EXPECT_TRUE(redirectedStart.discovery(at("/")).empty());

    // The start page was never crawled: nothing expands.
    const auto withoutStart = graphOf({pageLinkingTo("/a", {"/b"}), pageLinkingTo("/b", {})});
    EXPECT_EQ(withoutStart.rootURLs(), Strings{at("/")});
    EXPECT_EQ(depth(withoutStart, "/"), 0);
    EXPECT_EQ(depth(withoutStart, "/b"), std::nullopt);
    EXPECT_EQ(withoutStart.maxClickDepth(), std::nullopt);
    EXPECT_TRUE(withoutStart.discovery(at("/a")).empty());

    const auto onlyStart = graphOf({pageLinkingTo("/", {"https://other.test/"})});
    EXPECT_EQ(onlyStart.maxClickDepth(), 0);
    EXPECT_EQ(onlyStart.outbound(at("/")), (Outbound{0, 0, 0, 1, 0}));

    const auto empty = graphOf({});
    EXPECT_EQ(empty.start(), at("/"));
    EXPECT_EQ(empty.maxClickDepth(), std::nullopt);
    EXPECT_EQ(empty.linkTotals(), InternalLinkGraph::LinkTotals{});
}

// The crawled URLs are the requested ones only, while the walk also
// reaches final URLs nobody requested and URLs that are no source.
TEST(InternalLinkGraph, CrawledURLsClickDepthsAndParents) {
    auto notes = pageLinkingTo("/notes.txt", {"/from-notes"});
    notes.contentType = "text/plain";
    auto missing = pageLinkingTo("/missing", {"/from-missing"});
    missing.statusCode = 404;
    const auto graph = graphOf({
        pageLinkingTo("/", {"/old", "/notes.txt", "/missing"}),
        redirectedPage(at("/old"), at("/new")),
        notes,
        missing,
    });
    EXPECT_EQ(graph.crawledURLs(),
              (std::set<std::string>{at("/"), at("/old"), at("/notes.txt"), at("/missing")}));
    EXPECT_EQ(graph.clickDepths(), (std::map<std::string, std::int64_t>{{at("/"), 0},
                                                                        {at("/old"), 1},
                                                                        {at("/new"), 1},
                                                                        {at("/notes.txt"), 1},
                                                                        {at("/missing"), 1}}));
    EXPECT_EQ(graph.clickParents(),
              (std::map<std::string, std::string>{{at("/old"), at("/")},
                                                  {at("/new"), at("/")},
                                                  {at("/notes.txt"), at("/")},
                                                  {at("/missing"), at("/")}}));
    EXPECT_TRUE(graphOf({}).crawledURLs().empty());
    EXPECT_EQ(graphOf({}).clickDepths(), (std::map<std::string, std::int64_t>{{at("/"), 0}}));
}

TEST(InternalLinkGraph, CanonicalAndHreflangDiscovery) {
    auto home = testing::withCanonical(pageLinkingTo("/", {}), at("/canonical"));
    home.hreflang = {{.lang = "de", .href = "/de/"}, {.lang = "fr", .href = "/fr/"}};
    auto notSource = testing::withCanonical(pageLinkingTo("/plain", {}), at("/from-plain"));
    notSource.contentType = "text/plain";
    auto offSite = testing::withCanonical(pageLinkingTo("/x", {}), "https://other.test/");
    const std::vector<PageSnapshot> pages{home,
                                          notSource,
                                          offSite,
                                          pageLinkingTo("/canonical", {}),
                                          pageLinkingTo("/de/", {}),
                                          pageLinkingTo("/from-plain", {}),
                                          htmlPage("https://other.test/")};
    const auto graph = graphOf(pages, {}, true);
    EXPECT_EQ(graph.discovery(at("/canonical")), Discoveries{Discovery::canonicalTarget});
    EXPECT_EQ(graph.discovery(at("/de/")), Discoveries{Discovery::hreflangTarget});
    EXPECT_TRUE(graph.discovery(at("/fr/")).empty()); // never crawled
    EXPECT_TRUE(graph.discovery(at("/from-plain")).empty());
    EXPECT_TRUE(graph.discovery("https://other.test/").empty());

    EXPECT_TRUE(graphOf(pages, {}, false).discovery(at("/de/")).empty());
}

TEST(InternalLinkGraph, SitemapDiscoveryStaysInScope) {
    const std::vector<SitemapFact> sitemaps{
        SitemapFact{.url = at("/sitemap.xml"), .urls = {at("/docs/a"), at("/blog/b")}}};
    const auto graph = graphOf(
        {pageLinkingTo("/docs/", {}), pageLinkingTo("/docs/a", {}), pageLinkingTo("/blog/b", {})},
        sitemaps, false, "https://example.com/docs/", CrawlScope::path);
    EXPECT_EQ(graph.discovery(at("/docs/a")), Discoveries{Discovery::sitemap});
    EXPECT_TRUE(graph.discovery(at("/blog/b")).empty());
    EXPECT_EQ(graph.sitemapsListing(at("/blog/b")), Strings{at("/sitemap.xml")});
}

TEST(InternalLinkGraph, CopiesShareOneBuiltGraph) {
    auto pages = std::make_shared<const std::vector<PageSnapshot>>(
        std::vector{pageLinkingTo("/", {"/a"}), pageLinkingTo("/a", {})});
    std::optional<InternalLinkGraph::Inbound> inbound;
    {
        const InternalLinkGraph graph(pages, *URL::parse("https://example.com/"), CrawlScope::host,
                                      {}, false);
        const InternalLinkGraph copy = graph;
        EXPECT_EQ(copy.clickDepth(at("/a")), 1);
        inbound = graph.inbound(at("/a"));
    }
    // An inbound view outlives the graph it came from.
    EXPECT_EQ(inbound->occurrences().at(0).sourcePage, at("/"));
    EXPECT_EQ(rawValue(Discovery::hreflangTarget), "hreflang_target");
    EXPECT_EQ(InternalLinkGraph::algorithm, "vantorel-link-graph-1");
    EXPECT_EQ(InternalLinkGraph::clickDepthAlgorithm, "vantorel-click-depth-1");
}

} // namespace
} // namespace vantorel
