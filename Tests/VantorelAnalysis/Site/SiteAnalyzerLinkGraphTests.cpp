/*
 * Tests how the site analyzer counts links between crawled pages and what it reports from those
 * counts. The first tests call linkingPageCounts and isInScope directly. The rest describe a crawl
 * as a Scan, which derives both crawl facts and link graph from its pages, and pass it through
 * unlinked(), inbound() or outbound() to one check at a time. Tables of cases compare code, URL,
 * subject and detail, and separate tests compare the evidence items. The last test runs the
 * outbound check at several widths and expects the same findings in the same order.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/ReportedFinding.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::link;

// Ends in a slash because tests append paths to it, and because it doubles as the home page's URL
// and the start URL of the crawl.
const std::string site = "https://a.example/";

// Copies the unordered result into an ordered map, so it can be compared with a literal and a
// failure prints in a stable order. The scope is fixed to the host.
std::map<std::string, std::int64_t> sortedCounts(const std::vector<PageSnapshot>& pages) {
    const auto counts =
        SiteAnalyzer::linkingPageCounts(pages, testing::url(site), CrawlScope::host);
    return {counts.begin(), counts.end()};
}

// Expected result: "a" has 1, from the home page, whose two links count once. "b" has 3, from the
// home page, "a" and the redirected page. Links from the 404 page and the PDF add nothing.
TEST(SiteAnalyzerLinkingPageCounts, CountsDistinctLinkingPagesPerInScopeTarget) {
    PageSnapshot home = htmlPage(site);
    // The nofollow link to "b" counts like any other. The link to the page itself, the other host,
    // the email-protection path and the text that is no URL are all left out of the counts.
    home.links = {link(site + "a"),
                  link(site + "a"),
                  link(site + "b", true),
                  link(site),
                  link("https://other.example/x"),
                  link(site + "cdn-cgi/l/email-protection"),
                  link("not a url")};
    PageSnapshot a = htmlPage(site + "a");
    a.links = {link(site + "b"), link(site + "a")};
    // A redirect's own snapshot links from where it ended.
    PageSnapshot moved = testing::redirectedPage(site + "old", site + "new");
    // The first two are links to itself: this page was fetched as "old" and ended at "new", and
    // neither address may count as a target. What remains is its link to "b".
    moved.links = {link(site + "new"), link(site + "old"), link(site + "b")};
    PageSnapshot broken = htmlPage(site + "broken", 404);
    broken.links = {link(site + "b")};
    PageSnapshot pdf = testing::pageOfType(site + "doc", "application/pdf");
    pdf.links = {link(site + "b")};

    EXPECT_EQ(sortedCounts({home, a, moved, broken, pdf}),
              (std::map<std::string, std::int64_t>{{site + "a", 1}, {site + "b", 3}}));
}

// An unordered map has no defined iteration order, so the keys are sorted before the comparison.
std::vector<std::string> sortedKeys(const std::unordered_map<std::string, std::int64_t>& counts) {
    std::vector<std::string> keys;
    for (const auto& entry : counts)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The same four links under two scopes. The blog subdomain counts under subdomains but not under
// host, while port 8443 is outside both.
TEST(SiteAnalyzerLinkingPageCounts, ScopeFollowsTheCrawlScope) {
    PageSnapshot home = htmlPage(site);
    home.links = {link("http://a.example/x"), link("https://www.a.example/y"),
                  link("https://blog.a.example/z"), link("https://a.example:8443/w")};
    const auto counts =
        SiteAnalyzer::linkingPageCounts({home}, testing::url(site), CrawlScope::subdomains);
    // The scheme may differ and "www." names no other host.
    EXPECT_EQ(sortedKeys(counts),
              (std::vector<std::string>{"http://a.example/x", "https://blog.a.example/z",
                                        "https://www.a.example/y"}));
    EXPECT_EQ(sortedCounts({home}),
              (std::map<std::string, std::int64_t>{{"http://a.example/x", 1},
                                                   {"https://www.a.example/y", 1}}));
}

// A relative path is not resolved against the start URL: "/relative" counts as unparsable text and
// is out of scope, even though a browser on the site would follow it.
TEST(SiteAnalyzerIsInScope, AUnparsableTextIsNeverInScope) {
    const URL start = testing::url(site);
    EXPECT_TRUE(SiteAnalyzer::isInScope(site + "page", start, CrawlScope::host));
    EXPECT_FALSE(SiteAnalyzer::isInScope("https://b.example/", start, CrawlScope::host));
    EXPECT_FALSE(SiteAnalyzer::isInScope("/relative", start, CrawlScope::host));
    EXPECT_FALSE(SiteAnalyzer::isInScope("", start, CrawlScope::host));
}

// --- The link graph checks ---------------------------------------------------

using testing::itemsOf;
using testing::itemsText;
using testing::reportedFindings;
using testing::withCanonical;
using Reported = testing::ReportedFinding;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

const std::string sitemap = site + "sitemap.xml";

// The links are followed ones with no source set. Tests that need nofollow, a rel text or a link
// source change them afterwards.
PageSnapshot linking(std::string url, std::vector<std::string> hrefs) {
    PageSnapshot page = htmlPage(std::move(url));
    for (auto& href : hrefs)
        page.links.push_back(link(std::move(href)));
    return page;
}

// A scan: its pages, and crawl facts with one sitemap listing `listed`.
struct Scan {
    std::vector<PageSnapshot> pages;
    // An empty list still gives a sitemap, one with no entries, rather than facts without any
    // sitemap.
    std::vector<std::string> listed = {};
    // False is a crawl that ran to its end. True keeps orphans from being reported, since an
    // unfetched page might link to them. Unset, orphans are still reported, but without the
    // crawl_stopped_early item.
    std::optional<bool> crawlStoppedEarly = false;

    // Built anew on each call, so a test may change the scan between two checks and the next one
    // sees the change.
    CrawlFacts facts() const {
        CrawlFacts result;
        result.sitemaps = {testing::sitemapFact(sitemap, listed)};
        result.crawlStoppedEarly = crawlStoppedEarly;
        return result;
    }
    // Takes its sitemaps from facts(), so graph and facts agree on what is listed. Like facts(),
    // it is rebuilt on each call.
    InternalLinkGraph graph() const {
        return InternalLinkGraph(pages, testing::url(site), CrawlScope::host, facts().sitemaps,
                                 false);
    }
};

// Graph, facts and pages all come from the one scan. Findings that don't match the evidence
// catalog fail the calling test without stopping it.
std::vector<Finding> unlinked(const Scan& scan) {
    auto findings = SiteAnalyzer().checkUnlinkedPages(scan.pages, scan.graph(), testing::url(site),
                                                      CrawlScope::host, scan.facts());
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// The threshold is the highest number of followed linking pages that is still reported; at 0 a
// page with a single link passes.
std::vector<Finding> inbound(const Scan& scan, std::int64_t threshold = 1) {
    auto findings =
        SiteAnalyzer().checkInboundLinks(scan.pages, scan.graph(), threshold, scan.facts());
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// Leaves the width argument out, so these tests use its default. The last test of the file passes
// other widths and compares.
std::vector<Finding> outbound(const Scan& scan) {
    auto findings = SiteAnalyzer().checkOutboundLinks(scan.graph(), testing::url(site),
                                                      CrawlScope::host, scan.pages);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// The order of the kinds is part of the expected text: the sitemap comes before the canonical
// target.
EvidenceItem discoveredVia(std::vector<std::string> kinds) {
    return EvidenceItem::make("discovered_via", "How the scan found this URL", Role::observed,
                              Origin::linkGraph, Value::textList(std::move(kinds)));
}

// The count is stated even though it is zero. Findings about orphans, unlinked redirects and
// unlinked canonical pages all carry this item.
EvidenceItem noLinkingPages() {
    return EvidenceItem::make("internal_linking_pages", "Crawled pages linking here",
                              Role::measured, Origin::linkGraph, Value::integer(0),
                              EvidenceUnit::items);
}

// Expected only where the scan has a value for it; for an unset value the item is missing rather
// than false.
EvidenceItem stoppedEarly(bool value) {
    return EvidenceItem::make("crawl_stopped_early",
                              "Crawl stopped before fetching every URL it found", Role::observed,
                              Origin::linkGraph, Value::boolean(value));
}

// Names the counting rules by a versioned text. A changed name in the analyzer fails the evidence
// comparisons here.
EvidenceItem algorithm() {
    return EvidenceItem::make("link_graph_algorithm", "How links were counted (Vantorel's rules)",
                              Role::reference, Origin::configuration,
                              Value::text("vantorel-link-graph-1"));
}

const std::string orphanDetail =
    "Found in " + sitemap + "; no incoming internal link was observed in this crawl.";

// An orphan here is a crawled 2xx HTML page that a sitemap lists, that lies in scope, is not the
// start URL and has no internal link to it. Most of the cases that expect nothing take away one of
// these conditions.
TEST(SiteAnalyzerUnlinkedPages, PagesNoInternalLinkReaches) {
    const std::string page = site + "page";
    struct Case {
        std::string name;
        Scan scan;
        std::vector<Reported> expected;
    };
    PageSnapshot redirected = testing::redirectedPage(site + "old", site + "new");
    // The same redirect, except that no response came at its end. There is then no working
    // destination to name, and the case below expects no finding.
    PageSnapshot failedRedirect = testing::redirectedPage(site + "old", site + "new", 1, 0);
    // A linked page names it as canonical: found, but as a canonical target only.
    PageSnapshot canonicalOnly = withCanonical(linking(site + "a", {}), page);
    // Unlisted parts of a scan take their defaults: no sitemap entries and a crawl that finished.
    // The canonical-target case lists nothing, and its naming page is linked from the home page,
    // so neither the orphan nor the canonical finding applies.
    const std::vector<Case> cases{
        {"a page only a sitemap lists",
         {{linking(site, {}), htmlPage(page)}, {page}},
         {{IssueCode::orphanPage, page, "", orphanDetail}}},
        {"a linked page", {{linking(site, {page}), htmlPage(page)}, {page}}, {}},
        {"a page only a nofollow link reaches is linked",
         {{[&] {
               // Built by hand because linking() makes followed links. A nofollow link is enough
               // to keep a page from being an orphan; its weakness is the business of the inbound
               // check.
               PageSnapshot home = htmlPage(site);
               home.links = {link(page, true)};
               return home;
           }(),
           htmlPage(page)},
          {page}},
         {}},
        {"a page found only as a canonical target",
         {{linking(site, {site + "a"}), canonicalOnly, htmlPage(page)}},
         {}},
        {"the start URL", {{htmlPage(site)}, {site}}, {}},
        {"a crawl that stopped early reports none",
         {{linking(site, {}), htmlPage(page)}, {page}, true},
         {}},
        {"a redirected sitemap URL",
         {{linking(site, {}), redirected, htmlPage(site + "new")}, {site + "old"}},
         {{IssueCode::redirectNotLinked, site + "old", "",
           "Found in " + sitemap + "; it redirects to " + site +
               "new, and no crawled page links to it."}}},
        {"a redirect that ended without a response",
         {{linking(site, {}), failedRedirect}, {site + "old"}},
         {}},
        {"a page that is not 2xx HTML", {{linking(site, {}), htmlPage(page, 404)}, {page}}, {}},
        {"a page outside the crawl",
         {{linking(site, {}), htmlPage("https://b.example/x")}, {"https://b.example/x"}},
         {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(unlinked(test.scan)), test.expected);
    }
}

// A page can be known through pages that name it as canonical. If neither it nor any of those
// pages is linked, it gets canonicalPageNotLinked, and this replaces the orphan finding although
// the sitemap lists it.
TEST(SiteAnalyzerUnlinkedPages, CanonicalPagesTheirNamingPagesDoNotReach) {
    const std::string target = site + "product";
    const auto naming = [&](std::string url) { return withCanonical(htmlPage(url), target); };
    // "p2" comes before "p1" here, yet the detail and the evidence expect them sorted. The target
    // stands at index 3, which a later step relies on.
    Scan scan{{linking(site, {}), naming(site + "p2"), naming(site + "p1"), htmlPage(target)},
              {target}};
    const auto findings = unlinked(scan);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        reportedFindings(findings),
        (std::vector<Reported>{{IssueCode::canonicalPageNotLinked, target, "",
                                "2 crawled pages name this URL as canonical (" + site + "p1, " +
                                    site + "p2), and no crawled page links to it."}}));
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("canonicalized_from",
                                     "Crawled pages naming this URL as canonical", Role::observed,
                                     Origin::linkGraph, Value::urlList({site + "p1", site + "p2"})),
                  EvidenceItem::make("self_canonical", "This page names itself as canonical",
                                     Role::observed, Origin::rawHTML, Value::boolean(false)),
                  discoveredVia({"sitemap", "canonical_target"}),
                  noLinkingPages(),
                  stoppedEarly(false),
                  algorithm(),
              }));

    // Once a crawled page links to one of the naming pages, nothing; nor is
    // the page an orphan then.
    scan.pages[0] = linking(site, {site + "p2"});
    EXPECT_TRUE(unlinked(scan).empty());

    // A target that names another page itself is left alone.
    scan.pages[0] = linking(site, {});
    // Index 3 is the target's own snapshot, and the home page was emptied of links again first, so
    // the new canonical is what silences the finding. No orphan is reported in its place either.
    scan.pages[3] = withCanonical(htmlPage(target), site + "elsewhere");
    EXPECT_TRUE(unlinked(scan).empty());

    // One naming page: "names", singular.
    Scan one{{linking(site, {}), naming(site + "p1"), withCanonical(htmlPage(target), target)}};
    // The target names itself here, which neither prevents the finding nor counts as a naming
    // page: the detail says 1 page, not 2.
    const auto single = unlinked(one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].detail, "1 crawled page names this URL as canonical (" + site +
                                    "p1), and no crawled page links to it.");
    EXPECT_EQ(single[0].evidence->item("self_canonical")->value, Value::boolean(true));
}

TEST(SiteAnalyzerUnlinkedPages, EvidenceOfOrphansAndUnlinkedRedirects) {
    const std::string page = site + "page";
    // The unset crawlStoppedEarly is deliberate: the orphan must still be reported, and its
    // evidence goes from the zero count straight to the algorithm.
    Scan scan{{linking(site, {}), htmlPage(page)}, {page}, std::nullopt};
    const auto orphan = unlinked(scan);
    ASSERT_EQ(orphan.size(), 1u);
    EXPECT_EQ(itemsText(itemsOf(orphan[0])),
              itemsText({
                  discoveredVia({"sitemap"}),
                  EvidenceItem::make("listed_in_sitemaps", "Sitemaps listing this URL",
                                     Role::observed, Origin::sitemap, Value::urlList({sitemap})),
                  noLinkingPages(),
                  algorithm(),
              }));

    // Here crawlStoppedEarly keeps its default of false, so the item is present, unlike for the
    // orphan above.
    Scan redirect{{linking(site, {}), testing::redirectedPage(site + "old", site + "new")},
                  {site + "old"}};
    const auto findings = unlinked(redirect);
    ASSERT_EQ(findings.size(), 1u);
    // Compares keys and their order for the whole list. Item 3, the final URL, is then compared in
    // full, while the contents of the redirect chain are not.
    EXPECT_EQ(
        testing::keysOf(itemsOf(findings[0])),
        (std::vector<std::string>{"discovered_via", "listed_in_sitemaps", "internal_linking_pages",
                                  "target_final_url", "redirect_chain", "crawl_stopped_early",
                                  "link_graph_algorithm"}));
    EXPECT_EQ(itemsText({itemsOf(findings[0])[3]}),
              itemsText({EvidenceItem::make("target_final_url", "Where the redirects lead",
                                            Role::observed, Origin::redirectChain,
                                            Value::url(site + "new"))}));
}

// Pages and links are counted apart: two links from one page make "1 crawled page" and "2 links",
// and the threshold applies to the pages.
TEST(SiteAnalyzerInboundLinks, PagesReachedOnlyWeakly) {
    const std::string page = site + "page";
    // Takes whole links instead of hrefs, so a case can mix nofollow with followed links or repeat
    // one.
    const auto withLinks = [](std::string url, std::vector<PageSnapshot::Link> links) {
        PageSnapshot result = htmlPage(std::move(url));
        result.links = std::move(links);
        return result;
    };
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::int64_t threshold;
        std::vector<Reported> expected;
    };
    // With one followed and one nofollow page the mixed finding stands alone, although a single
    // followed page would meet the threshold of 1. A page without any inbound link is left to the
    // unlinked check. In the last case the link to "old" counts for the page it redirects to.
    const std::vector<Case> cases{
        {"one followed linking page",
         {withLinks(site, {link(page), link(page)}), htmlPage(page)},
         1,
         {{IssueCode::internalInboundSingleLink, page, "",
           "Only 1 crawled page links here (2 links); Vantorel reports pages with at most 1. "
           "Linking pages: " +
               site + "."}}},
        {"two followed linking pages",
         {withLinks(site, {link(page)}), withLinks(site + "a", {link(page)}), htmlPage(page)},
         1,
         {}},
        {"two followed linking pages under a threshold of 2",
         {withLinks(site, {link(page)}), withLinks(site + "a", {link(page)}), htmlPage(page)},
         2,
         {{IssueCode::internalInboundSingleLink, page, "",
           "Only 2 crawled pages link here (2 links); Vantorel reports pages with at most 2. "
           "Linking pages: " +
               site + ", " + site + "a."}}},
        {"a threshold of 0 reports no single link",
         {withLinks(site, {link(page)}), htmlPage(page)},
         0,
         {}},
        {"only nofollow",
         {withLinks(site, {link(page, true)}), htmlPage(page)},
         1,
         {{IssueCode::internalInboundNofollowOnly, page, "",
           "1 crawled page links here, all with nofollow (1 link). Linking pages: " + site + "."}}},
        {"followed and nofollow",
         {withLinks(site, {link(page)}), withLinks(site + "a", {link(page, true)}), htmlPage(page)},
         1,
         {{IssueCode::internalInboundMixedNofollow, page, "",
           "1 crawled page links here with a followed link and 1 with nofollow. Linking pages: " +
               site + ", " + site + "a."}}},
        {"no inbound link at all", {withLinks(site, {}), htmlPage(page)}, 1, {}},
        {"a redirected fetch is not judged",
         {withLinks(site, {link(site + "old")}), testing::redirectedPage(site + "old", page),
          htmlPage(page)},
         1,
         {{IssueCode::internalInboundSingleLink, page, "",
           "Only 1 crawled page links here (1 link); Vantorel reports pages with at most 1. "
           "Linking pages: " +
               site + "."}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The inner braces make a Scan from the pages alone, with an empty sitemap and a finished
        // crawl.
        EXPECT_EQ(reportedFindings(inbound({test.pages}, test.threshold)), test.expected);
    }
}

// A stopped crawl doesn't suppress this finding, as it does for orphans; it adds a sentence to the
// detail and sets the evidence item to true.
TEST(SiteAnalyzerInboundLinks, EvidenceAndAStoppedCrawl) {
    const std::string page = site + "page";
    PageSnapshot home = htmlPage(site);
    PageSnapshot::Link first = link(page);
    first.anchorText = "Page";
    // "other" also has exactly one followed link, but no snapshot, so it gets no finding. The
    // counts below show that its link isn't added to those of the page.
    home.links = {link(site + "other"), first};
    Scan scan{{home, htmlPage(page)}, {}, true};
    const auto findings = inbound(scan);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "Only 1 crawled page links here (1 link); Vantorel reports pages with at most 1. "
              "Linking pages: " +
                  site +
                  ". The crawl stopped before fetching every URL it found, so links on pages it "
                  "didn't fetch are unknown.");
    // Null marks what doesn't apply to this link: it reaches the page without a redirect, has no
    // rel text and thus no nofollow reason, and its page was not rendered, so no link source is
    // given.
    const EvidenceRecord occurrence{{"source_page", Scalar::text(site)},
                                    {"href", Scalar::text(page)},
                                    {"via_redirect", Scalar::null()},
                                    {"anchor_text", Scalar::text("Page")},
                                    {"rel", Scalar::null()},
                                    {"nofollow", Scalar::boolean(false)},
                                    {"nofollow_reason", Scalar::null()},
                                    {"link_source", Scalar::null()}};
    const auto count = [](std::string key, std::string label, std::int64_t value) {
        return EvidenceItem::make(std::move(key), std::move(label), Role::measured,
                                  Origin::linkGraph, Value::integer(value), EvidenceUnit::items);
    };
    // The nofollow count is listed even at 0. The 1 in the threshold item is the default that
    // inbound() passed on, not a count of links.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  count("followed_linking_pages", "Pages linking here with a followed link", 1),
                  count("nofollow_linking_pages", "Pages linking here with nofollow", 0),
                  count("internal_links", "Internal link elements to this page", 1),
                  EvidenceItem::make(
                      "inbound_links", "Internal links to this page (first 100, by linking page)",
                      Role::observed, Origin::linkGraph, Value::records({occurrence})),
                  EvidenceItem::make("max_single_link_followed_pages",
                                     "Reported at or below (Vantorel setting)", Role::threshold,
                                     Origin::configuration, Value::integer(1), EvidenceUnit::items),
                  stoppedEarly(true),
                  algorithm(),
              }));
}

// The home page gives 150 links, 75 of them nofollow because i is odd, and the second page gives
// one more. The list of links stops at 100, while the length must still say 151.
TEST(SiteAnalyzerInboundLinks, ListsTheFirstHundredLinksAndCountsThemAll) {
    const std::string page = site + "page";
    PageSnapshot home = htmlPage(site);
    for (int i = 0; i < 150; ++i)
        home.links.push_back(link(page, i % 2 == 1));
    PageSnapshot other = htmlPage(site + "a");
    other.links = {link(page)};
    const auto findings = inbound({{home, other, htmlPage(page)}});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].code, IssueCode::internalInboundMixedNofollow);
    const EvidenceItem* links = findings[0].evidence->item("inbound_links");
    // item() gives a pointer, so the test has to stop here if the item is missing, before the
    // lines below read through it.
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(std::get<EvidenceValue::Records>(links->value.storage).records.size(), 100u);
    EXPECT_EQ(links->length, 151);
    EXPECT_EQ(links->truncated, true);
}

TEST(SiteAnalyzerOutboundLinks, PagesWithoutOutgoingLinks) {
    struct Case {
        std::string name;
        PageSnapshot page;
        std::vector<Reported> expected;
    };
    const auto raw = EvidenceSource::rawHTML;
    // Both links to the page itself are counted in the detail, and the email-protection link is
    // neither an outgoing nor a self link. That leaves no outgoing link.
    PageSnapshot onlySelf = linking(site, {site, site, site + "cdn-cgi/l/email-protection"});
    PageSnapshot onlyServed = testing::rendered(linking(site, {site + "a", site + "b"}));
    // Marks both links as present in the served HTML but gone after rendering. The link added
    // after the loop is in both, so the rendered page has one self link and the served one has two
    // links elsewhere.
    for (auto& served : onlyServed.links)
        served.source = LinkSource::raw;
    onlyServed.links.push_back(link(site));
    onlyServed.links.back().source = LinkSource::both;
    PageSnapshot cut = linking(site, {});
    // Links may have stood in the part of the body that was cut off, so their absence proves
    // nothing and no finding is expected.
    cut.truncated = std::vector<Truncation>{Truncation::body};
    PageSnapshot refreshing = linking(site, {});
    // A refresh to another URL leads visitors on without any link, so the page isn't reported as
    // one without a way out.
    refreshing.metaRefresh = MetaRefresh{.delay = 0, .target = site + "next", .content = "0"};
    PageSnapshot renderedElsewhere = testing::rendered(linking(site, {}));
    // Rendering ended at an address other than the page's own, so the rendered links don't speak
    // for this URL.
    renderedElsewhere.renderedURL = site + "app";
    const std::vector<Case> cases{
        {"only links to the page itself",
         onlySelf,
         {{IssueCode::pageNoOutgoingLinks, site, "",
           "No <a href> link to another http(s) URL in the served HTML (2 links to the page "
           "itself).",
           raw}}},
        {"a rendered page whose links scripts removed",
         onlyServed,
         {{IssueCode::pageNoOutgoingLinks, site, "",
           "No <a href> link to another http(s) URL in the rendered page (1 link to the page "
           "itself). The served HTML has 2 links to other URLs; scripts remove them.",
           EvidenceSource::renderedHTML}}},
        {"links to other sites are outgoing links", linking(site, {"https://b.example/"}), {}},
        {"a body that was cut", cut, {}},
        {"a meta refresh that redirects", refreshing, {}},
        {"a rendered URL of its own", renderedElsewhere, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(outbound({{test.page}})), test.expected);
    }

    const auto findings = outbound({{onlyServed}});
    ASSERT_EQ(findings.size(), 1u);
    // The origin is a parameter because one finding mixes two: the counts it is judged on come
    // from the rendered page, the served links from the raw HTML.
    const auto count = [](std::string key, std::string label, std::int64_t value, Origin origin) {
        return EvidenceItem::make(std::move(key), std::move(label), Role::measured, origin,
                                  Value::integer(value), EvidenceUnit::items);
    };
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  count("outgoing_links", "Links to other http(s) URLs", 0, Origin::renderedHTML),
                  count("self_links", "Links to the page itself", 1, Origin::renderedHTML),
                  count("email_protection_links", "Cloudflare email-protection links (not pages)",
                        0, Origin::renderedHTML),
                  count("served_outgoing_links", "Links to other URLs in the served HTML", 2,
                        Origin::rawHTML),
              }));
}

// Findings go to the page holding the links, with the link target as subject, so two links to one
// target make a single finding that says "2 links".
TEST(SiteAnalyzerOutboundLinks, NofollowAndSchemeOfInternalLinks) {
    const std::string target = site + "t";
    const std::string insecure = "http://a.example/t";
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    const auto raw = EvidenceSource::rawHTML;
    PageSnapshot nofollow = linking(site, {target});
    nofollow.links[0].nofollow = true;
    nofollow.links[0].rel = "nofollow ugc";
    nofollow.links[0].anchorText = "T";
    // The link leads through "old" back to the page itself. It is therefore counted as a self
    // link, and the expected finding is the missing outgoing link, not the nofollow.
    PageSnapshot backHome = linking(site, {site + "old"});
    backHome.links[0].nofollow = true;
    PageSnapshot httpPage = linking("http://a.example/", {target});
    // The target page, reached from its http form, links back home.
    PageSnapshot redirectToTarget = testing::redirectedPage(insecure, target);
    // Without this link the target page would have no outgoing link and would add a finding of its
    // own to the case.
    redirectToTarget.links = {link(site)};
    const std::vector<Case> cases{
        {"a nofollow link",
         {nofollow},
         {{IssueCode::internalLinkNofollow, site, target,
           "1 link to " + target + " with rel=\"nofollow ugc\". Anchor text: \"T\".", raw}}},
        {"a nofollow link to a redirect back to the page links to the page itself",
         {backHome, testing::redirectedPage(site + "old", site)},
         {{IssueCode::pageNoOutgoingLinks, site, "",
           "No <a href> link to another http(s) URL in the served HTML (1 link to the page "
           "itself).",
           raw}}},
        {"an https page linking to the http form",
         {linking(site, {insecure, insecure})},
         {{IssueCode::internalLinkInsecureHTTP, site, insecure,
           "This https:// page has 2 links to " + insecure + ".", raw}}},
        {"an http page linking to https",
         {httpPage},
         {{IssueCode::internalLinkSchemeMismatch, "http://a.example/", target,
           "This http:// page has 1 link to " + target + ".", raw}}},
        {"a link to the http form that redirects",
         {linking(site, {insecure}), redirectToTarget},
         {{IssueCode::internalLinkInsecureHTTP, site, insecure,
           "This https:// page has 1 link to " + insecure + ". It redirects to " + target + ".",
           raw}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(outbound({test.pages})), test.expected);
    }

    const auto nofollowFindings = outbound({{nofollow}});
    ASSERT_EQ(nofollowFindings.size(), 1u);
    // The record keeps the whole rel text, "nofollow ugc", while the reason says where the
    // nofollow came from: the link's rel.
    const EvidenceRecord occurrence{
        {"source_page", Scalar::text(site)},      {"href", Scalar::text(target)},
        {"via_redirect", Scalar::null()},         {"anchor_text", Scalar::text("T")},
        {"rel", Scalar::text("nofollow ugc")},    {"nofollow", Scalar::boolean(true)},
        {"nofollow_reason", Scalar::text("rel")}, {"link_source", Scalar::null()}};
    EXPECT_EQ(itemsText(itemsOf(nofollowFindings[0])),
              itemsText({
                  EvidenceItem::make("link_target", "Link target", Role::observed, Origin::rawHTML,
                                     Value::url(target)),
                  EvidenceItem::make("nofollow_links", "Nofollow links to it", Role::measured,
                                     Origin::rawHTML, Value::integer(1), EvidenceUnit::items),
                  EvidenceItem::make("link_occurrences", "The links on this page (first 100)",
                                     Role::observed, Origin::rawHTML, Value::records({occurrence})),
              }));

    const auto redirecting = outbound({{linking(site, {insecure}), redirectToTarget}});
    ASSERT_EQ(redirecting.size(), 1u);
    const auto items = itemsOf(redirecting[0]);
    EXPECT_EQ(testing::keysOf(items),
              (std::vector<std::string>{"link_target", "source_scheme", "target_scheme",
                                        "link_occurrences", "target_final_url"}));
    // Item 0 and item 3, the target and the occurrences, are covered by the key comparison above;
    // their form is compared in full for the nofollow finding. The final URL comes last and is
    // expected only because the target redirects.
    EXPECT_EQ(itemsText({items[1], items[2], items[4]}),
              itemsText({
                  EvidenceItem::make("source_scheme", "This page's scheme", Role::observed,
                                     Origin::url, Value::text("https")),
                  EvidenceItem::make("target_scheme", "The link's scheme", Role::observed,
                                     Origin::url, Value::text("http")),
                  EvidenceItem::make("target_final_url", "Where the target redirects",
                                     Role::observed, Origin::redirectChain, Value::url(target)),
              }));
}

// Of the two nofollow links to the same target, the first exists in the served HTML alone and must
// not count. The detail therefore says 1 link, and the only occurrence has "rendered" as its
// source.
TEST(SiteAnalyzerOutboundLinks, ARenderedPageIsJudgedOnItsRenderedLinks) {
    const std::string target = site + "t";
    // The third link keeps its default source and isn't nofollow, so it gives no finding. It shows
    // that a followed link beside the others doesn't change the count for the target.
    PageSnapshot page = testing::rendered(linking(site, {target, target, site + "u"}));
    page.links[0].source = LinkSource::raw;
    page.links[0].nofollow = true;
    page.links[1].source = LinkSource::rendered;
    page.links[1].nofollow = true;
    page.links[1].anchorText = "";
    const auto findings = outbound({{page}});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(findings[0].detail,
              "1 link to " + target + " with rel=\"nofollow\". Anchor text: (no text).");
    const EvidenceItem* occurrences = findings[0].evidence->item("link_occurrences");
    ASSERT_NE(occurrences, nullptr);
    const auto& records = std::get<EvidenceValue::Records>(occurrences->value.storage).records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("link_source"), Scalar::text("rendered"));
}
// Many source pages, each with its own mix of nofollow links, links to the
// http form of a page and no links at all, so that every run of sources a
// worker judges gives findings, several of them on one page that tie but
// for their order: joined out of order, the findings would differ.
TEST(SiteAnalyzerOutboundLinks, SourcesJudgedOnWorkersReportAsOnOneThread) {
    Scan scan;
    for (int i = 0; i < 150; ++i) {
        PageSnapshot page = htmlPage(site + "p" + std::to_string(i));
        // With i % 6 links per page, 25 of the 150 pages have none. Page 3, for example, links to
        // pages 4, 5 and 6, the first and last with nofollow, and also to the http forms of pages
        // 0, 1 and 2. The modulo 150 wraps the last pages round to the first.
        for (int j = 0; j < i % 6; ++j) {
            page.links.push_back(link(site + "p" + std::to_string((i + j + 1) % 150), j % 2 == 0));
            if (i % 3 == 0)
                page.links.push_back(link("http://a.example/p" + std::to_string(j)));
        }
        scan.pages.push_back(std::move(page));
    }
    // Built once and shared by all runs below, so a difference in the findings can come from the
    // width alone.
    const InternalLinkGraph graph = scan.graph();
    const std::vector<Finding> oneThread =
        SiteAnalyzer().checkOutboundLinks(graph, testing::url(site), CrawlScope::host, scan.pages);
    // Makes sure all three kinds of finding occur. Otherwise the comparisons below could hold for
    // lists that are empty or have too little in them to show a wrong order.
    for (const IssueCode code :
         {IssueCode::internalLinkNofollow, IssueCode::internalLinkInsecureHTTP,
          IssueCode::pageNoOutgoingLinks}) {
        EXPECT_TRUE(std::any_of(oneThread.begin(), oneThread.end(), [&](const Finding& finding) {
            return finding.code == code;
        })) << rawValue(code);
    }
    // 16 doesn't divide the 150 sources evenly, and 500 is more than there are sources, so uneven
    // and surplus shares are covered too.
    for (const std::size_t width : {2u, 3u, 16u, 500u}) {
        SCOPED_TRACE(width);
        // Comparing the vectors checks order as well as content, so the results of the workers
        // have to be joined in the order of the source pages.
        EXPECT_EQ(SiteAnalyzer().checkOutboundLinks(graph, testing::url(site), CrawlScope::host,
                                                    scan.pages, width),
                  oneThread);
    }
}

} // namespace
} // namespace vantorel
