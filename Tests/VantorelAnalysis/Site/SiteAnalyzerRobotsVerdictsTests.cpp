/*
 * Pins what the robots.txt checks of SiteAnalyzer report for the start URL, for URLs that pages
 * point at, for resources loaded while rendering and for URLs on which Googlebot and Bingbot get
 * different verdicts. Each check gets CrawlFacts built from robots.txt text and, where it needs
 * them, page snapshots made in memory. Tables of cases compare the findings as literal codes, URLs
 * and sentences, so rule text, line numbers and order all matter. Separate assertions then compare
 * the evidence items of one finding. Their expected verdicts come from the same CrawlFacts, so
 * they show which verdicts are attached, while the literal sentences pin the rule matching.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/SiteCheckTesting.h>
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::checked;
using testing::htmlPage;
using testing::itemsText;
using testing::Reported;
using testing::reported;
using Role = EvidenceRole;
using Origin = EvidenceOrigin;

// Ends in a slash because paths are appended directly to it, and because it also stands for the
// root URL in expected findings, which are compared as exact text.
const std::string site = "https://a.example/";
const std::string robotsURL = "https://a.example/robots.txt";
// Built from site, so it has to stay below it: constants at namespace scope in one file are
// initialised in the order they are defined.
const std::string blockedURL = site + "private/x";

const std::string starPrivate = "User-agent: *\nDisallow: /private/\n";
// Neither crawler has a group of its own in starPrivate, so the `*` group decides for both. There
// is no closing full stop, because the expected texts continue after it in different ways.
const std::string bothBlocked =
    "Disallowed for Googlebot by `Disallow: /private/` (line 2, User-agent: *); Disallowed for "
    "Bingbot by `Disallow: /private/` (line 2, User-agent: *)";

// Supplies robots.txt for the host of site. A case that needs URLs skipped by the crawl or the
// robots.txt of another host sets those fields on the result.
CrawlFacts facts(std::string_view robots) {
    return testing::crawlFacts(site, robots);
}

// Starts from an ordinary HTML page and appends the links in the order given. Callers pass
// absolute URLs and change status, content type or metadata afterwards to make a page that
// shouldn't count.
PageSnapshot linking(std::string url, std::vector<std::string> hrefs) {
    PageSnapshot page = htmlPage(std::move(url));
    for (auto& href : hrefs)
        page.links.push_back(testing::link(std::move(href)));
    return page;
}

// The inputs are out of order on purpose, so the results show that the list is sorted before it is
// shortened. With five entries, three are printed and the remaining 5 - 3 = 2 become "and 2 more".
TEST(SiteAnalyzerRobotsVerdicts, ExampleList) {
    EXPECT_EQ(SiteAnalyzer::exampleList({}), "");
    EXPECT_EQ(SiteAnalyzer::exampleList({"https://b/", "https://a/"}), "https://a/, https://b/");
    EXPECT_EQ(SiteAnalyzer::exampleList({"e", "d", "c", "b", "a"}), "a, b, c and 2 more");
}

// The check looks at two candidates, the root of the site and the start URL, and gives one finding
// for each pair of candidate and crawler that is disallowed.
TEST(SiteAnalyzerRobotsVerdicts, StartURLBlocked) {
    struct Case {
        std::string name;
        std::string start;
        // A function, so that the facts are built when the case runs, inside its SCOPED_TRACE.
        // Lambdas that capture by reference rely on googleRoot living as long as the table.
        std::function<CrawlFacts()> facts;
        std::vector<Reported> expected;
    };
    const std::string googleRoot =
        "User-agent: googlebot\nDisallow: /$\nDisallow: /docs/\n\nUser-agent: *\nAllow: /\n";
    // For /docs/start, the root is reported before the start URL; when both are the same URL, it
    // is reported once. `Disallow: /` would match these URLs too, but expects no finding here, so
    // that one cause isn't reported by two checks.
    const std::vector<Case> cases{
        {"the root and the start URL in a folder, Googlebot only",
         site + "docs/start",
         [&] { return facts(googleRoot); },
         {{IssueCode::robotsStartURLBlocked, site, "googlebot",
           "Disallowed for Googlebot by `Disallow: /$` (line 2, User-agent: googlebot) in " +
               robotsURL + "."},
          {IssueCode::robotsStartURLBlocked, site + "docs/start", "googlebot",
           "Disallowed for Googlebot by `Disallow: /docs/` (line 3, User-agent: googlebot) in " +
               robotsURL + "."}}},
        {"a start URL at the root is one candidate",
         site,
         [&] { return facts(googleRoot); },
         {{IssueCode::robotsStartURLBlocked, site, "googlebot",
           "Disallowed for Googlebot by `Disallow: /$` (line 2, User-agent: googlebot) in " +
               robotsURL + "."}}},
        {"both crawlers, Googlebot first",
         site,
         [] { return facts("User-agent: *\nDisallow: /$\n"); },
         {{IssueCode::robotsStartURLBlocked, site, "googlebot",
           "Disallowed for Googlebot by `Disallow: /$` (line 2, User-agent: *) in " + robotsURL +
               "."},
          {IssueCode::robotsStartURLBlocked, site, "bingbot",
           "Disallowed for Bingbot by `Disallow: /$` (line 2, User-agent: *) in " + robotsURL +
               "."}}},
        {"a whole-site disallow is the file check's",
         site + "docs/start",
         [] { return facts("User-agent: *\nDisallow: /\n"); },
         {}},
        {"an unreachable file blocks nothing",
         site,
         [] {
             // Holds an outcome and no rules. The expected empty result means that a failed
             // robots.txt fetch is not read as a disallow by this check.
             CrawlFacts unreachable;
             unreachable.robotsTxt =
                 testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
             return unreachable;
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CrawlFacts crawl = c.facts();
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkRobotsStartURL(crawl, testing::url(c.start));
        });
        EXPECT_EQ(reported(findings), c.expected);
    }

    // The table compares codes, URLs and texts; this run compares the evidence. Starting at the
    // root with googleRoot gives exactly one finding, and the size assertion stops the test before
    // findings[0] could be read from an empty list.
    const CrawlFacts crawl = facts(googleRoot);
    const auto findings = SiteAnalyzer{}.checkRobotsStartURL(crawl, testing::url(site));
    ASSERT_EQ(findings.size(), 1u);
    // The verdict is optional, so it is asserted before it is dereferenced for the expected
    // record.
    const auto verdict = crawl.robotsVerdict(site, SearchCrawler::googlebot);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({EvidenceItem::make("robots_verdict", "robots.txt verdict", Role::observed,
                                            Origin::robotsTxt,
                                            EvidenceValue::records({evidenceRecord(*verdict)}))}));
}

// Links, canonicals and hreflang alternates are gathered by target URL, and a blocked target gives
// one finding that names its sources. The closing sentence depends on whether the target was
// skipped because of robots.txt, never fetched, or fetched.
TEST(SiteAnalyzerRobotsVerdicts, BlockedURLsThePagesPointAt) {
    struct Case {
        std::string name;
        std::function<std::vector<PageSnapshot>()> pages;
        std::function<CrawlFacts()> facts;
        std::vector<Reported> expected;
    };
    // Expected when the target is neither among the pages nor in blockedByRobots. A target listed
    // there gets the "didn't fetch it either" wording instead.
    const std::string notInspected =
        "Vantorel didn't fetch it (scope or page limit), so its content and robots meta tags "
        "weren't inspected.";
    const std::vector<Case> cases{
        {"five linking pages, skipped by the crawl",
         [] {
             std::vector<PageSnapshot> pages;
             // Counts down, so the pages arrive as p5 to p1 while the expected text names p1, p2
             // and p3 and then "2 more". The result must not depend on crawl order.
             for (int i = 5; i >= 1; --i)
                 pages.push_back(linking(site + "p" + std::to_string(i), {blockedURL}));
             return pages;
         },
         [] {
             CrawlFacts crawl = facts(starPrivate);
             // Marks the URL as one the crawl itself skipped because of robots.txt, which is what
             // selects the "didn't fetch it either" wording.
             crawl.blockedByRobots = {blockedURL};
             return crawl;
         },
         {{IssueCode::robotsBlockedURLLinked, blockedURL, "",
           "Linked from 5 pages (https://a.example/p1, https://a.example/p2, https://a.example/p3 "
           "and 2 more). " +
               bothBlocked +
               ". Vantorel didn't fetch it either, so its content and robots meta tags weren't "
               "inspected."}}},
        {"links that never count",
         [] {
             // A page that links to itself is no source for its own finding.
             PageSnapshot self = linking(blockedURL, {blockedURL});
             // The path would match the rule, but the link leads to another host and the check
             // runs with CrawlScope::host.
             PageSnapshot offSite = linking(site + "a", {"https://b.example/private/x"});
             PageSnapshot missing = linking(site + "gone", {blockedURL});
             // Links on a page with an error status don't count, although the target is blocked.
             missing.statusCode = 404;
             PageSnapshot image = linking(site + "img", {blockedURL});
             // The snapshot still carries a link, so the empty result shows that the content type
             // of the linking page is what rules it out.
             image.contentType = "image/png";
             // The robots.txt of this case also disallows /cdn-cgi/. The path is therefore
             // blocked, and the empty result has to come from leaving the path out, not from an
             // allowed verdict.
             PageSnapshot protection =
                 linking(site + "c", {"https://a.example/cdn-cgi/l/email-protection"});
             // Named as canonical, the protection path is still no URL to crawl.
             PageSnapshot canonical = testing::withCanonical(
                 htmlPage(site + "d"), "https://a.example/cdn-cgi/l/email-protection");
             return std::vector<PageSnapshot>{self, offSite, missing, image, protection, canonical};
         },
         [] { return facts(starPrivate + "Disallow: /cdn-cgi/\n"); },
         {}},
        {"a canonical on another host, and an hreflang alternate",
         [] {
             // Unlike a plain link, a canonical that leaves the host is still judged, even with
             // CrawlScope::host.
             PageSnapshot page =
                 testing::withCanonical(htmlPage(site + "a"), "https://b.example/private/x");
             page.hreflang = {{.lang = "de", .href = blockedURL}};
             return std::vector<PageSnapshot>{page};
         },
         [] {
             CrawlFacts crawl = facts(starPrivate);
             // Without this entry there would be no rules for b.example to judge the canonical by.
             // Its group names bingbot alone, so Googlebot is allowed and the expected sentence
             // leaves it out.
             crawl.additionalRobotsTxt = std::vector<RobotsTxtFact>{testing::robotsFact(
                 "https://b.example", "User-agent: bingbot\nDisallow: /private/\n")};
             return crawl;
         },
         {{IssueCode::robotsBlockedURLLinked, blockedURL, "",
           "listed as an hreflang alternate by https://a.example/a. " + bothBlocked + ". " +
               notInspected},
          {IssueCode::robotsBlockedURLLinked, "https://b.example/private/x", "",
           "named as canonical by https://a.example/a. Disallowed for Bingbot by `Disallow: "
           "/private/` (line 2, User-agent: bingbot). " +
               notInspected}}},
        {"a page crawled although Bingbot may not, served noindex",
         [] {
             // Having the target among the pages means that it was fetched. Only Bingbot is
             // blocked, and the noindex found there is reported as something that crawler can't
             // see.
             PageSnapshot target = htmlPage(blockedURL);
             target.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
             return std::vector<PageSnapshot>{linking(site + "a", {blockedURL}), target};
         },
         [] { return facts("User-agent: bingbot\nDisallow: /private/\n"); },
         {{IssueCode::robotsBlockedURLLinked, blockedURL, "",
           "Linked from 1 page (https://a.example/a). Disallowed for Bingbot by `Disallow: "
           "/private/` (line 2, User-agent: bingbot). Vantorel fetched it with its own user agent "
           "and found noindex, which a crawler that may not fetch the page can't see."}}},
        {"a crawled file of another type",
         [] {
             // The target was fetched but is a PDF with no noindex set, so the general sentence
             // about unreadable content and robots meta tags is expected.
             return std::vector<PageSnapshot>{linking(site + "a", {blockedURL}),
                                              testing::pageOfType(blockedURL, "application/pdf")};
         },
         [] { return facts(starPrivate); },
         {{IssueCode::robotsBlockedURLLinked, blockedURL, "",
           "Linked from 1 page (https://a.example/a). " + bothBlocked +
               ". Vantorel fetched it with its own user agent; a crawler that may not fetch the "
               "page can't read its content or robots meta tags."}}},
        {"a whole-site disallow is the file check's",
         [] { return std::vector<PageSnapshot>{linking(site + "a", {blockedURL})}; },
         [] { return facts("User-agent: *\nDisallow: /\n"); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = c.pages();
        const CrawlFacts crawl = c.facts();
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkRobotsBlockedURLsLinked(crawl, pages, testing::url(site),
                                                         CrawlScope::host);
        });
        EXPECT_EQ(reported(findings), c.expected);
    }
}

// One URL reached by links and by a canonical gives a single finding, with the two kinds of source
// joined by a semicolon in the detail.
TEST(SiteAnalyzerRobotsVerdicts, BlockedURLEvidence) {
    CrawlFacts crawl = facts(starPrivate);
    crawl.blockedByRobots = {blockedURL};
    PageSnapshot canonical = testing::withCanonical(htmlPage(site + "b"), blockedURL);
    // Page c comes before page a, while both the detail and the linking_pages evidence list a
    // first.
    const std::vector<PageSnapshot> pages{linking(site + "c", {blockedURL}),
                                          linking(site + "a", {blockedURL}), canonical};
    const auto findings = SiteAnalyzer{}.checkRobotsBlockedURLsLinked(
        crawl, pages, testing::url(site), CrawlScope::host);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].detail,
              "Linked from 2 pages (https://a.example/a, https://a.example/c); named as canonical "
              "by https://a.example/b. " +
                  bothBlocked +
                  ". Vantorel didn't fetch it either, so its content and robots meta tags weren't "
                  "inspected.");
    // Vantorel's own verdict goes first and the search crawlers follow, matching the order given
    // in the label of the robots_verdicts item.
    std::vector<EvidenceRecord> verdicts{
        *CanonicalEvidence::robotsVerdictRecords(blockedURL, crawl)};
    for (const auto crawler : allCases<SearchCrawler>())
        verdicts.push_back(evidenceRecord(*crawl.robotsVerdict(blockedURL, crawler)));
    // hreflang_of is expected with an empty list, so an unused kind of source stays in the
    // evidence even though the detail doesn't mention it. The fetched value follows from the
    // blockedByRobots entry set above.
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("linking_pages", "Pages linking to it", Role::observed,
                               Origin::linkGraph, EvidenceValue::urlList({site + "a", site + "c"})),
            EvidenceItem::make("canonical_of", "Pages naming it as canonical", Role::observed,
                               Origin::linkGraph, EvidenceValue::urlList({site + "b"})),
            EvidenceItem::make("hreflang_of", "Pages listing it as an hreflang alternate",
                               Role::observed, Origin::linkGraph, EvidenceValue::urlList({})),
            EvidenceItem::make("robots_verdicts",
                               "robots.txt verdicts (Vantorel, Googlebot, Bingbot)", Role::observed,
                               Origin::robotsTxt, EvidenceValue::records(verdicts)),
            EvidenceItem::make("fetched", "What Vantorel fetched", Role::observed,
                               Origin::linkGraph, EvidenceValue::text("blocked_by_robots_txt")),
        }));
}

// Scripts, stylesheets and fetches that a crawler may not load are reported; images and fonts are
// not, even under a blocked path.
TEST(SiteAnalyzerRobotsVerdicts, RenderResources) {
    const std::string script = site + "private/app.js";
    PageSnapshot page = testing::rendered(htmlPage(site + "a"));
    // hero.png is blocked but is an image, and app.css is of a reported kind but lies outside
    // /private/, so neither gives a finding. The script is listed twice and gives a finding each
    // time.
    page.renderResources = std::vector<RenderResource>{
        {.url = site + "private/hero.png", .kind = RenderResource::Kind::image},
        {.url = script, .kind = RenderResource::Kind::script},
        {.url = site + "public/app.css", .kind = RenderResource::Kind::stylesheet},
        {.url = site + "private/data.json", .kind = RenderResource::Kind::fetch},
        {.url = script, .kind = RenderResource::Kind::script},
    };
    // Not passed through testing::rendered, yet its stylesheet is reported: having renderResources
    // is enough. The font beside it is blocked too but left out because of its kind.
    PageSnapshot other = htmlPage(site + "b");
    other.statusCode = 500; // every page counts, whatever its status
    other.renderResources = std::vector<RenderResource>{
        {.url = site + "private/site.css", .kind = RenderResource::Kind::stylesheet},
        {.url = site + "private/font.woff2", .kind = RenderResource::Kind::font},
    };
    const CrawlFacts crawl = facts(starPrivate);
    const auto findings = checked([&](const SiteAnalyzer& analyzer) {
        return analyzer.checkRobotsRenderResources(crawl, {page, other});
    });
    // Kind and URL are the parts that vary. The rule text is the same for each resource here,
    // because they all fall under the one `/private/` rule.
    const auto sentence = [&](std::string kind, std::string url) {
        return "The " + kind + " " + url + " was loaded while rendering. " + bothBlocked + ".";
    };
    // Findings keep the order of the pages and, within a page, the order of its resources. They
    // aren't sorted by URL, since data.json stands between the two script entries.
    EXPECT_EQ(
        reported(findings),
        (std::vector<Reported>{
            {IssueCode::robotsBlocksRenderResource, site + "a", script, sentence("script", script)},
            {IssueCode::robotsBlocksRenderResource, site + "a", site + "private/data.json",
             sentence("fetch", site + "private/data.json")},
            {IssueCode::robotsBlocksRenderResource, site + "a", script, sentence("script", script)},
            {IssueCode::robotsBlocksRenderResource, site + "b", site + "private/site.css",
             sentence("stylesheet", site + "private/site.css")},
        }));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    // Holds the two search crawlers without Vantorel's own verdict, unlike the evidence for
    // blocked URLs that pages point at.
    std::vector<EvidenceRecord> verdicts;
    for (const auto crawler : allCases<SearchCrawler>())
        verdicts.push_back(evidenceRecord(*crawl.robotsVerdict(script, crawler)));
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("resource_url", "Resource loaded while rendering", Role::observed,
                               Origin::renderedHTML, EvidenceValue::url(script)),
            EvidenceItem::make("resource_kind", "Resource kind", Role::observed,
                               Origin::renderedHTML, EvidenceValue::text("script")),
            EvidenceItem::make("robots_verdicts", "robots.txt verdicts (Googlebot, Bingbot)",
                               Role::observed, Origin::robotsTxt, EvidenceValue::records(verdicts)),
        }));
}

// URLs come from crawled pages, their links and the blocked list, and are reported when one
// crawler is allowed and the other is not. The detail states both verdicts, Googlebot's first,
// whichever of them is blocked.
TEST(SiteAnalyzerRobotsVerdicts, CrawlersThatDisagree) {
    struct Case {
        std::string name;
        std::string robots;
        std::vector<PageSnapshot> pages;
        std::vector<std::string> blocked;
        std::vector<Reported> expected;
    };
    // There is no `*` group, so Googlebot has no rule at all and is allowed. Rules match by
    // prefix, so `/x` also covers /x0, /x1 and /x2.
    const std::string bingX = "User-agent: bingbot\nDisallow: /x\n";
    const std::string differ = "Allowed for Googlebot (no rule matches); Disallowed for Bingbot by "
                               "`Disallow: /x` (line 2, User-agent: bingbot).";
    // In the first case x2 occurs twice as a page and is reported once, x1 comes from a link and
    // x0 from the blocked list. The b.example link is out of scope, and both crawlers may fetch
    // /y. A bingbot group with `Disallow: /` makes the verdicts differ as well, but expects
    // nothing here.
    const std::vector<Case> cases{
        {"pages, their in-scope links and blocked URLs, in text order",
         bingX,
         {linking(site + "x2", {site + "x1", "https://b.example/x", site + "y"}),
          htmlPage(site + "x2")},
         {site + "x0"},
         {{IssueCode::robotsCrawlerVerdictsDiffer, site + "x0", "", differ},
          {IssueCode::robotsCrawlerVerdictsDiffer, site + "x1", "", differ},
          {IssueCode::robotsCrawlerVerdictsDiffer, site + "x2", "", differ}}},
        {"links of a page that is no HTML page don't count",
         bingX,
         {testing::pageOfType(site + "feed", "application/rss+xml")},
         {},
         {}},
        {"a scan without pages still judges the blocked URLs",
         bingX,
         {},
         {site + "x"},
         {{IssueCode::robotsCrawlerVerdictsDiffer, site + "x", "", differ}}},
        {"a whole-site disallow for one crawler is the file check's",
         "User-agent: bingbot\nDisallow: /\n",
         {htmlPage(site + "x")},
         {},
         {}},
        {"Googlebot's sentence comes first either way",
         "User-agent: googlebot\nDisallow: /x\n",
         {htmlPage(site + "x")},
         {},
         {{IssueCode::robotsCrawlerVerdictsDiffer, site + "x", "",
           "Disallowed for Googlebot by `Disallow: /x` (line 2, User-agent: googlebot); Allowed "
           "for Bingbot (no rule matches)."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CrawlFacts crawl = facts(c.robots);
        // These URLs have no snapshot among the pages, so the check has to take them from the
        // facts. With no pages at all, they are still judged.
        crawl.blockedByRobots = c.blocked;
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkRobotsCrawlerVerdicts(crawl, c.pages, testing::url(site),
                                                       CrawlScope::host);
        });
        EXPECT_EQ(reported(findings), c.expected);
    }

    // No rules were read, so there is nothing for the crawlers to differ on, even for a page that
    // bingX would have split.
    CrawlFacts unreachable;
    unreachable.robotsTxt =
        testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
    EXPECT_TRUE(SiteAnalyzer{}
                    .checkRobotsCrawlerVerdicts(unreachable, {htmlPage(site + "x")},
                                                testing::url(site), CrawlScope::host)
                    .empty());

    // The evidence keeps the verdicts in two separate items, one for each crawler, where the other
    // checks put several verdicts into one item.
    const CrawlFacts crawl = facts(bingX);
    const auto findings = SiteAnalyzer{}.checkRobotsCrawlerVerdicts(
        crawl, {htmlPage(site + "x")}, testing::url(site), CrawlScope::host);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("googlebot_verdict", "Googlebot's verdict", Role::observed,
                                     Origin::robotsTxt,
                                     EvidenceValue::records({evidenceRecord(*crawl.robotsVerdict(
                                         site + "x", SearchCrawler::googlebot))})),
                  EvidenceItem::make("bingbot_verdict", "Bingbot's verdict", Role::observed,
                                     Origin::robotsTxt,
                                     EvidenceValue::records({evidenceRecord(*crawl.robotsVerdict(
                                         site + "x", SearchCrawler::bingbot))})),
              }));
}

} // namespace
} // namespace vantorel
