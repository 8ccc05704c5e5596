/*
 * Exercises SiteAnalyzer::checkClickDepth, which reports pages many clicks from the start URL,
 * pages reached only through script, and pages linked only from noindex pages. Small builders make
 * snapshots joined by links or navigation elements. The clickDepth helper turns them into a link
 * graph, runs the check over both and tests the findings against the evidence catalog. Each table
 * then compares the full list of findings, source included, and the evidence items are compared
 * apart from it. The last test fixes the order of the three kinds.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/ReportedFinding.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::itemsOf;
using testing::itemsText;
using testing::link;
using testing::reportedFindings;
using Reported = testing::ReportedFinding;

using Origin = EvidenceOrigin;
using Role = EvidenceRole;
using Scalar = EvidenceScalar;
using Value = EvidenceValue;

const std::string site = "https://a.example/";

// Adds one link per address with link's default second argument. Where the tests below pass true
// for it, the link is nofollow, which doesn't count as a click or as a followed link.
PageSnapshot linking(std::string url, std::vector<std::string> hrefs) {
    PageSnapshot page = htmlPage(std::move(url));
    for (auto& href : hrefs)
        page.links.push_back(link(std::move(href)));
    return page;
}

// The graph and the check must get the same pages, start URL, scope and facts, so both are fed
// from here. Facts default to empty, and linkCrawlability is the switch that turns the check on or
// off.
std::vector<Finding> clickDepth(const std::vector<PageSnapshot>& pages, CrawlFacts facts = {},
                                bool linkCrawlability = true) {
    AnalyzerConfiguration configuration;
    configuration.linkCrawlability = linkCrawlability;
    const InternalLinkGraph graph(pages, testing::url(site), CrawlScope::host, facts.sitemaps,
                                  false);
    auto findings = SiteAnalyzer(PageAnalyzer(configuration))
                        .checkClickDepth(pages, graph, testing::url(site), CrawlScope::host, facts);
    // Runs on each call, so every table row also checks its evidence. A failure is recorded but
    // doesn't stop the test, and the findings are still returned.
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

// The start page, then /1 … /depth, each linking to the next.
std::vector<PageSnapshot> chainOf(int depth) {
    // For depth 3 this gives four pages: the start page, /1, /2 and /3, so the page at index i is
    // i clicks deep.
    std::vector<PageSnapshot> pages{linking(site, {site + "1"})};
    for (int i = 1; i <= depth; ++i)
        pages.push_back(linking(site + std::to_string(i), {site + std::to_string(i + 1)}));
    // The loop gave the last page a link to a page that isn't in the crawl, such as /6 for depth
    // 5. Clearing it ends the chain at the last snapshot.
    pages.back().links.clear();
    return pages;
}

// Pins the threshold from both sides: a chain whose deepest page is 3 clicks away gives nothing,
// and one of 5 reports /4 and /5 but not /3.
TEST(SiteAnalyzerClickDepth, PagesFourOrMoreClicksDeep) {
    EXPECT_TRUE(clickDepth(chainOf(3)).empty());
    const auto findings = clickDepth(chainOf(5));
    // The sentence shows just the two pages before the reported one, after an ellipsis. For /5
    // these are /3 and /4.
    EXPECT_EQ(reportedFindings(findings),
              (std::vector<Reported>{
                  {IssueCode::clickDepthHigh, site + "4", "",
                   "4 clicks from the start URL along followed internal links (Vantorel reports 4 "
                   "or more); the shortest path ends \u2026 " +
                       site + "2 \u2192 " + site + "3 \u2192 this page."},
                  {IssueCode::clickDepthHigh, site + "5", "",
                   "5 clicks from the start URL along followed internal links (Vantorel reports 4 "
                   "or more); the shortest path ends \u2026 " +
                       site + "3 \u2192 " + site + "4 \u2192 this page."},
              }));
    // Unlike the sentence, the evidence holds the whole path for /4: five URLs for four clicks,
    // because the start page and the page itself are both listed.
    EXPECT_EQ(itemsText(itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("click_depth", "Clicks from the start URL", Role::measured,
                                     Origin::linkGraph, Value::integer(4), EvidenceUnit::items),
                  EvidenceItem::make(
                      "click_path", "One shortest path (start page first)", Role::observed,
                      Origin::linkGraph,
                      Value::urlList({site, site + "1", site + "2", site + "3", site + "4"})),
                  EvidenceItem::make("deep_click_depth", "Reported from (Vantorel heuristic)",
                                     Role::threshold, Origin::configuration, Value::integer(4),
                                     EvidenceUnit::items),
                  EvidenceItem::make("click_depth_algorithm",
                                     "How depth was counted (Vantorel's rules)", Role::reference,
                                     Origin::configuration, Value::text("vantorel-click-depth-1")),
              }));
}

TEST(SiteAnalyzerClickDepth, GatedBySwitchAndAStoppedCrawl) {
    // The same chain gives two findings with the switch on, so an empty result comes from the
    // switch alone.
    EXPECT_TRUE(clickDepth(chainOf(5), {}, false).empty());
    CrawlFacts stopped;
    stopped.crawlStoppedEarly = true;
    EXPECT_TRUE(clickDepth(chainOf(5), stopped).empty());
    // Clears the flag on the same facts and expects both findings again, which shows that the flag
    // alone held them back.
    stopped.crawlStoppedEarly = false;
    EXPECT_EQ(clickDepth(chainOf(5), stopped).size(), 2u);
}

NavigationElement script(std::string target,
                         NavigationElement::Kind kind = NavigationElement::Kind::scriptNavigation) {
    // Braced initializers run from left to right, so value copies the address before the last
    // member moves it away. The move has to stay last.
    return NavigationElement{.kind = kind,
                             .element = "button",
                             .attribute = "onclick",
                             .value = "location.href='" + target + "'",
                             .target = std::move(target)};
}

// The page gets navigation elements but no links, so whatever it leads to is reached through
// script alone.
PageSnapshot navigating(std::string url, std::vector<NavigationElement> elements) {
    PageSnapshot page = htmlPage(std::move(url));
    page.navigationElements = std::move(elements);
    return page;
}

TEST(SiteAnalyzerClickDepth, PagesReachedOnlyThroughScript) {
    const std::string target = site + "target";
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // Elements and pages are counted apart. In the second row the start page has two buttons and
    // "a", "b" and "c" one each, which makes 5 elements on 4 pages; three pages are named and the
    // rest become "1 more". The empty rows set the limits: hash routes, a page's own buttons, the
    // start URL, other hosts and error pages don't count.
    const std::vector<Case> cases{
        {"one button on one page",
         {navigating(site, {script(target)}), htmlPage(target)},
         {{IssueCode::pageReachableOnlyByScriptNavigation, target, "",
           "1 element on 1 crawled page navigates here through script (" + site +
               "); no crawled page links here with <a href>."}}},
        {"elements on four pages",
         {navigating(site, {script(target), script(target)}),
          navigating(site + "a", {script(target)}), navigating(site + "b", {script(target)}),
          navigating(site + "c", {script(target)}), htmlPage(target)},
         {{IssueCode::pageReachableOnlyByScriptNavigation, target, "",
           "5 elements on 4 crawled pages navigate here through script (" + site + ", " + site +
               "a, " + site + "b and 1 more); no crawled page links here with <a href>."}}},
        {"a real link as well",
         {[&] {
              // Called on the spot to give one page both a button and a link. The link is nofollow
              // and still prevents the finding, because any crawled <a href> to the page is
              // enough.
              PageSnapshot page = navigating(site, {script(target)});
              page.links = {link(target, true)};
              return page;
          }(),
          htmlPage(target)},
         {}},
        {"a hash route never counts",
         {navigating(site, {script(target, NavigationElement::Kind::hashRoute)}), htmlPage(target)},
         {}},
        {"a script target on its own page",
         {htmlPage(site), navigating(target, {script(target)})},
         {}},
        {"the start URL", {navigating(site + "a", {script(site)}), htmlPage(site)}, {}},
        {"a target outside the crawl",
         {navigating(site, {script("https://b.example/x")}), htmlPage("https://b.example/x")},
         {}},
        {"a target that is not 2xx HTML",
         {navigating(site, {script(target)}), htmlPage(target, 404)},
         {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(clickDepth(test.pages)), test.expected);
    }

    // Marked as coming from the rendered page, so the record compared below carries a source set
    // on purpose.
    NavigationElement element = script(target);
    element.source = LinkSource::rendered;
    const auto findings = clickDepth({navigating(site, {element}), htmlPage(target)});
    ASSERT_EQ(findings.size(), 1u);
    // The expected record is the element's own plus the page it was found on, since an element
    // doesn't know its page.
    EvidenceRecord record = element.evidenceRecord();
    record["source_page"] = Scalar::text(site);
    EXPECT_EQ(
        itemsText(itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("script_navigation_sources", "Elements navigating here (first 100)",
                               Role::observed, Origin::linkGraph, Value::records({record})),
            EvidenceItem::make("source_page_count", "Crawled pages navigating here", Role::measured,
                               Origin::linkGraph, Value::integer(1), EvidenceUnit::items),
            EvidenceItem::make("internal_linking_pages", "Crawled pages linking here",
                               Role::measured, Origin::linkGraph, Value::integer(0),
                               EvidenceUnit::items),
            EvidenceItem::make("discovered_via", "How the scan found this URL", Role::observed,
                               Origin::linkGraph, Value::textList({})),
            EvidenceItem::make("link_graph_algorithm", "How links were counted (Vantorel's rules)",
                               Role::reference, Origin::configuration,
                               Value::text("vantorel-link-graph-1")),
        }));
}

// Marks the page noindex in its meta tags and replaces its links with the given ones, each of
// which may be followed or nofollow.
PageSnapshot noindexPage(std::string url, std::vector<PageSnapshot::Link> links) {
    PageSnapshot page = htmlPage(std::move(url));
    page.robotsMetaTags = {{testing::robotsMeta("noindex")}};
    page.links = std::move(links);
    return page;
}

TEST(SiteAnalyzerClickDepth, PagesLinkedOnlyFromNoindexPages) {
    const std::string target = site + "target";
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // Stands in for "n2" in the second row: noindex is on the raw version only, and the link is
    // nofollow. It must count just like the page whose main snapshot says noindex.
    PageSnapshot servedOnly = testing::rendered(htmlPage(site + "n2"));
    servedOnly.raw->robotsMetaTags = {{testing::robotsMeta("noindex")}};
    servedOnly.links = {link(target, true)};
    // Shared by the first two rows, as both have "n1" with a followed link and "n2" with a
    // nofollow one: 2 pages, 1 followed.
    const std::string detail = "Every crawled page that links here is noindex: 2 pages (" + site +
                               "n1, " + site +
                               "n2), 1 with a followed link. No indexable crawled page links here.";
    // A finding needs at least one followed link, no indexable page among those linking, and a
    // target that is itself indexable and not the start URL. Each empty row breaks one of these
    // conditions.
    const std::vector<Case> cases{
        {"two noindex pages, one with a followed link",
         {htmlPage(site), noindexPage(site + "n1", {link(target)}),
          noindexPage(site + "n2", {link(target, true)}), htmlPage(target)},
         {{IssueCode::pageLinkedOnlyFromNoindexPages, target, "", detail}}},
        {"noindex only in the served HTML still counts",
         {htmlPage(site), noindexPage(site + "n1", {link(target)}), servedOnly, htmlPage(target)},
         {{IssueCode::pageLinkedOnlyFromNoindexPages, target, "", detail}}},
        {"every link nofollow",
         {htmlPage(site), noindexPage(site + "n1", {link(target, true)}), htmlPage(target)},
         {}},
        {"one indexable linking page",
         {linking(site, {target}), noindexPage(site + "n1", {link(target)}), htmlPage(target)},
         {}},
        {"a page that is not indexable itself",
         {htmlPage(site), noindexPage(site + "n1", {link(target)}), noindexPage(target, {})},
         {}},
        {"the start URL", {noindexPage(site + "n1", {link(site)}), htmlPage(site)}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(reportedFindings(clickDepth(test.pages)), test.expected);
    }

    // Uses the first row again, so the numbers in the evidence match its sentence: two noindex
    // pages, one followed link and an explicit zero for indexable pages.
    const auto findings = clickDepth(cases[0].pages);
    ASSERT_EQ(findings.size(), 1u);
    const auto items = itemsOf(findings[0]);
    // Compares the first three items, whose order is part of what is expected.
    EXPECT_EQ(
        itemsText({items[0], items[1], items[2]}),
        itemsText({
            EvidenceItem::make("noindex_linking_pages",
                               "Crawled pages linking here, all noindex (first 50)", Role::observed,
                               Origin::linkGraph, Value::urlList({site + "n1", site + "n2"})),
            EvidenceItem::make("followed_linking_pages", "Of them, with a followed link",
                               Role::measured, Origin::linkGraph, Value::integer(1),
                               EvidenceUnit::items),
            EvidenceItem::make("indexable_linking_pages", "Indexable crawled pages linking here",
                               Role::measured, Origin::linkGraph, Value::integer(0),
                               EvidenceUnit::items),
        }));
}

// One crawl with a single finding of each kind, so the codes alone show the order. The chain of 4
// gives exactly one deep page, /4.
TEST(SiteAnalyzerClickDepth, FindingsComeDeepThenScriptThenNoindex) {
    std::vector<PageSnapshot> pages = chainOf(4);
    // Index 0 is the start page, which keeps its link to /1, so the chain stays whole. The button
    // is the sole way to "script".
    pages[0].navigationElements = std::vector{script(site + "script")};
    pages.push_back(htmlPage(site + "script"));
    // No page links to "n", so neither it nor "hidden" has a path from the start page, and
    // "hidden" is reported for its noindex source and not for depth.
    pages.push_back(noindexPage(site + "n", {link(site + "hidden")}));
    pages.push_back(htmlPage(site + "hidden"));
    EXPECT_EQ(testing::codesOf(clickDepth(pages)),
              testing::codeNames({IssueCode::clickDepthHigh,
                                  IssueCode::pageReachableOnlyByScriptNavigation,
                                  IssueCode::pageLinkedOnlyFromNoindexPages}));
}

} // namespace
} // namespace vantorel
