/*
 * Runs four noindex checks of SiteAnalyzer over page snapshots built in memory: the start URL,
 * pages robots.txt keeps a crawler from fetching, hreflang alternates and internally linked pages.
 * Each test walks a table of cases, compares the reported code, URLs and text with the expected
 * ones, then takes one finding apart and compares its evidence items in order. The snapshots come
 * from the shared fixtures and get their noindex from one helper, while a second helper derives
 * the expected rules item from the same snapshot. Nothing is fetched, so a case is fully described
 * by its snapshots, the start URL or scope, and the robots.txt text.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/SiteCheckTesting.h>
#include <VantorelAnalysis/Evidence/RobotsStatementEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>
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

const std::string site = "https://a.example/";
// The findings quote the tag in this exact form, so the expected texts can be put together from
// this constant. It matches what the noindex helper adds under its default name.
const std::string metaNoindex = "<meta name=\"robots\" content=\"noindex\">";

// Takes the page by value and returns the changed copy, so calls can be nested around a fixture.
// The tag list is replaced, not extended: wrapping a page twice leaves just the last tag. The name
// decides who is addressed, as the expected texts show: "robots" reads as all search engines,
// "googlebot" as Google only.
PageSnapshot noindex(PageSnapshot page, std::string name = "robots") {
    page.robotsMetaTags =
        std::vector<RobotsMetaTag>{testing::robotsMeta("noindex", std::move(name))};
    return page;
}

// Builds the expected rules item from the page itself: it picks the directives that serve as
// evidence, keeps their noindex statements, and turns these into records. The chosen origin goes
// into both the item and its records, so the two agree. The hreflang test doesn't use this helper,
// because its item has another key and label and describes the alternate, not the page reported
// on.
EvidenceItem noindexRules(const PageSnapshot& page, std::string key = "robots_statements",
                          std::string label = "noindex rules") {
    const auto chosen = noindexEvidenceDirectives(page);
    const auto statements = chosen.directives.noindexStatements();
    return EvidenceItem::make(std::move(key), std::move(label), Role::observed,
                              evidenceOrigin(statements, chosen.origin),
                              EvidenceValue::records(evidenceRecords(statements, chosen.origin,
                                                                     chosen.metaTagsRecorded)));
}

// Fixes which snapshot stands for the start URL and which URL the finding names. A page that
// answered 500 gives no finding even though it carries noindex, and an indexable start page gives
// none either.
TEST(SiteAnalyzerNoindex, StartURL) {
    struct Case {
        std::string name;
        std::string start;
        // A function rather than a list, so the snapshots are built when the loop reaches the case
        // and live for one pass.
        std::function<std::vector<PageSnapshot>()> pages;
        std::vector<Reported> expected;
    };
    const std::vector<Case> cases{
        {"a noindex root above an indexable start page",
         site + "shop/",
         [] {
             // The crawl starts at /shop/, which is indexable, yet the finding names the root: a
             // noindex root is reported as well. The next case starts at the root itself and
             // expects one finding, so the two lookups must not report the same page twice.
             return std::vector<PageSnapshot>{noindex(htmlPage(site)), htmlPage(site + "shop/")};
         },
         {{IssueCode::noindexStartURL, site, "",
           "noindex for all search engines: " + metaNoindex + "."}}},
        {"a start URL at the root is judged once",
         site,
         [] { return std::vector<PageSnapshot>{noindex(htmlPage(site))}; },
         {{IssueCode::noindexStartURL, site, "",
           "noindex for all search engines: " + metaNoindex + "."}}},
        {"a start page that redirects to a noindex page",
         site,
         [] {
             // The finding stays on the requested URL and mentions /home just in its text, as the
             // place it redirects to. The tag names googlebot here, which turns the wording into
             // "for Google only".
             return std::vector<PageSnapshot>{
                 noindex(testing::redirectedPage(site, site + "home"), "googlebot")};
         },
         {{IssueCode::noindexStartURL, site, "",
           "noindex for Google only (it redirects to https://a.example/home): <meta "
           "name=\"googlebot\" content=\"noindex\">."}}},
        {"found by its final URL when no page has it as its URL",
         site,
         [] {
             // The snapshot's own URL is /index.html, so a lookup by URL misses the root. Setting
             // finalURL to the root lets the fallback find it, and the finding then names the
             // root, not /index.html.
             PageSnapshot page = noindex(htmlPage(site + "index.html"));
             page.finalURL = site;
             return std::vector<PageSnapshot>{page};
         },
         {{IssueCode::noindexStartURL, site, "",
           "noindex for all search engines: " + metaNoindex + "."}}},
        {"a noindex start page that failed",
         site,
         [] { return std::vector<PageSnapshot>{noindex(htmlPage(site, 500))}; },
         {}},
        {"indexable", site, [] { return std::vector<PageSnapshot>{htmlPage(site)}; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = c.pages();
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkNoindexStartURL(pages, testing::url(c.start));
        });
        EXPECT_EQ(reported(findings), c.expected);
    }

    // The table compares codes and texts; this part compares the evidence. A redirected start page
    // is used so that the final URL differs from the reported one: the evidence must hold /home
    // while the finding is about the root.
    const PageSnapshot redirected = noindex(testing::redirectedPage(site, site + "home"));
    const auto findings = SiteAnalyzer{}.checkNoindexStartURL({redirected}, testing::url(site));
    // ASSERT rather than EXPECT, because findings[0] is read next and an empty result must end the
    // test first.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({
                  noindexRules(redirected),
                  EvidenceItem::make("final_url", "URL of the final response", Role::observed,
                                     Origin::redirectChain, EvidenceValue::url(site + "home")),
              }));

    // Robots meta tags cut at the per-page limit are said last.
    PageSnapshot capped = noindex(htmlPage(site));
    capped.truncated = std::vector<Truncation>{Truncation::robotsMeta};
    const auto cut = SiteAnalyzer{}.checkNoindexStartURL({capped}, testing::url(site));
    ASSERT_EQ(cut.size(), 1u);
    // This page was not redirected, yet final_url is expected between the rules and the cap note,
    // so the item doesn't depend on a redirect. Keys are enough here, as the item contents were
    // compared above.
    EXPECT_EQ(testing::keysOf(testing::itemsOf(cut[0])),
              (std::vector<std::string>{"robots_statements", "final_url", "robots_meta_capped"}));
    EXPECT_TRUE(testing::matchesEvidenceCatalog(cut[0]));
}

// A finding needs one crawler that is both told noindex and disallowed from the page. The first
// two cases share the same googlebot tag and differ in the User-agent line: a rule for Bingbot
// hides nothing from Googlebot, while a rule for Googlebot does.
TEST(SiteAnalyzerNoindex, NoindexThatRobotsTxtHides) {
    struct Case {
        std::string name;
        std::string robots;
        std::function<PageSnapshot()> page;
        std::vector<Reported> expected;
    };
    // The page lies under /private/, the path most robots.txt texts below disallow. The lambdas in
    // the table capture this string by reference, so it has to be declared before them and outlive
    // the loop.
    const std::string page = site + "private/p";
    const std::string googleNoindex = "<meta name=\"googlebot\" content=\"noindex\">";
    const std::vector<Case> cases{
        {"noindex for Googlebot, disallowed for Bingbot",
         "User-agent: bingbot\nDisallow: /private/\n",
         [&] { return noindex(htmlPage(page), "googlebot"); },
         {}},
        {"noindex for Googlebot, disallowed for Googlebot",
         "User-agent: googlebot\nDisallow: /private/\n",
         [&] { return noindex(htmlPage(page), "googlebot"); },
         {{IssueCode::noindexBlockedByRobotsTxt, page, "",
           googleNoindex +
               ", but Disallowed for Googlebot by `Disallow: /private/` (line 2, User-agent: "
               "googlebot). That crawler can't fetch the page, so it never sees the noindex."}}},
        {"noindex for both, disallowed for both",
         "User-agent: *\nDisallow: /private/\n",
         [&] { return noindex(htmlPage(page)); },
         {{IssueCode::noindexBlockedByRobotsTxt, page, "",
           metaNoindex +
               ", but Disallowed for Googlebot by `Disallow: /private/` (line 2, User-agent: *); "
               "Disallowed for Bingbot by `Disallow: /private/` (line 2, User-agent: *). That "
               "crawler can't fetch the page, so it never sees the noindex."}}},
        {"a whole-site disallow is the file check's",
         "User-agent: *\nDisallow: /\n",
         [&] { return noindex(htmlPage(page)); },
         {}},
        {"not noindex", "User-agent: *\nDisallow: /private/\n", [&] { return htmlPage(page); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CrawlFacts facts = testing::crawlFacts(site, c.robots);
        const auto pages = std::vector<PageSnapshot>{c.page()};
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkNoindexBlockedByRobotsTxt(pages, facts);
        });
        EXPECT_EQ(reported(findings), c.expected);
    }

    // An unreachable file has no rules that could be quoted as the block, so a noindex page gets
    // no finding from it.
    CrawlFacts unreachable;
    unreachable.robotsTxt =
        testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
    EXPECT_TRUE(SiteAnalyzer{}
                    .checkNoindexBlockedByRobotsTxt({noindex(htmlPage(page))}, unreachable)
                    .empty());

    // Only Googlebot is disallowed although the tag addresses all engines. That separates the two
    // crawler items: robots_verdicts covers the three crawlers, including Vantorel's own, while
    // blocking_crawlers lists just googlebot.
    const CrawlFacts facts =
        testing::crawlFacts(site, "User-agent: googlebot\nDisallow: /private/\n");
    const PageSnapshot target = noindex(htmlPage(page));
    const auto findings = SiteAnalyzer{}.checkNoindexBlockedByRobotsTxt({target}, facts);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({
                  noindexRules(target),
                  EvidenceItem::make(
                      "robots_verdicts", "robots.txt verdicts (Vantorel, Googlebot, Bingbot)",
                      Role::observed, Origin::robotsTxt,
                      EvidenceValue::records(robotsVerdictRecords(facts, page, true))),
                  EvidenceItem::make("blocking_crawlers",
                                     "Search engines that never see the noindex", Role::measured,
                                     Origin::robotsTxt, EvidenceValue::textList({"googlebot"})),
              }));
}

// The finding sits on the page that declares the alternate, so the source and the target are
// judged separately: the source must be indexable, and the target must have loaded and carry
// noindex.
TEST(SiteAnalyzerNoindex, NoindexHreflangAlternates) {
    const std::string de = site + "de";
    // Builds a page at /en with one hreflang entry per href. The language is "de" throughout, so
    // entries differ by address alone, and hrefs are stored as written, which lets a case pass the
    // relative "/de".
    auto source = [&](std::vector<std::string> hrefs, std::string url = site + "en") {
        PageSnapshot page = htmlPage(std::move(url));
        for (auto& href : hrefs)
            page.hreflang.push_back({.lang = "de", .href = std::move(href)});
        return page;
    };
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // The second field is the page that declares the alternate, the third the alternate itself.
    // Several cases share this value because they must end in the very same report.
    const Reported reportedDe{IssueCode::hreflangAlternateNoindex, site + "en", de,
                              "The hreflang=\"de\" alternate https://a.example/de is marked "
                              "noindex for all search engines."};
    const std::vector<Case> cases{
        {"two alternates that resolve to one noindex URL",
         {source({de, "/de"}), noindex(htmlPage(de))},
         {reportedDe}},
        {"an alternate naming the page itself",
         {noindex(source({site + "en"})), noindex(htmlPage(site + "en"))},
         {}},
        {"a noindex source says nothing of its alternates",
         {noindex(source({de})), noindex(htmlPage(de))},
         {}},
        {"a target that failed", {source({de}), noindex(htmlPage(de, 404))}, {}},
        {"a target of any content type counts",
         {source({de}), noindex(testing::pageOfType(de, "application/pdf"))},
         {reportedDe}},
        {"the later page of one URL wins", {source({de}), noindex(htmlPage(de)), htmlPage(de)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkHreflangAlternateNoindex(c.pages);
        });
        EXPECT_EQ(reported(findings), c.expected);
    }

    // Source and target differ in origin on purpose: the alternate is read from the rendered
    // source page, while the target's rules come from its raw HTML. The added header gives the
    // target a second noindex statement beside its meta tag, and the expected records are taken
    // from the directives of both.
    PageSnapshot target = noindex(htmlPage(de));
    target.robotsHeaders = {"googlebot: noindex"};
    const PageSnapshot renderedSource = testing::rendered(source({de}));
    const auto findings = SiteAnalyzer{}.checkHreflangAlternateNoindex({renderedSource, target});
    ASSERT_EQ(findings.size(), 1u);
    // The finding takes its source from the page that holds the alternate, not from the target,
    // whose rules keep their raw HTML origin in the evidence.
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("hreflang_value", "hreflang value", Role::observed,
                                     Origin::renderedHTML, EvidenceValue::text("de")),
                  EvidenceItem::make("alternate_url", "Alternate URL", Role::observed,
                                     Origin::renderedHTML, EvidenceValue::url(de)),
                  EvidenceItem::make(
                      "target_robots_statements", "Alternate's noindex rules", Role::observed,
                      Origin::rawHTML,
                      EvidenceValue::records(evidenceRecords(
                          target.robotsDirectives().noindexStatements(), Origin::rawHTML, true))),
              }));
}

// Links are counted per noindex target, and the finding is placed on that target rather than on
// the pages that link to it.
TEST(SiteAnalyzerNoindex, NoindexPagesLinkedInternally) {
    const std::string target = site + "hidden";
    // Gives a page exactly one added link, to the shared target, so the number of linking pages in
    // a case equals the number of calls that count.
    auto linking = [&](std::string url, bool nofollow = false) {
        PageSnapshot page = htmlPage(std::move(url));
        page.links.push_back(testing::link(target, nofollow));
        return page;
    };
    struct Case {
        std::string name;
        std::function<std::vector<PageSnapshot>()> pages;
        std::vector<Reported> expected;
    };
    const std::vector<Case> cases{
        {"five indexable pages link to it",
         [&] {
             std::vector<PageSnapshot> pages{noindex(htmlPage(target))};
             // Added from e to a, while the text must name a, b and c: the linking pages are
             // sorted before the first three are listed. Five pages minus the three named gives
             // "and 2 more".
             for (const char* name : {"e", "d", "c", "b", "a"})
                 pages.push_back(linking(site + name));
             return pages;
         },
         {{IssueCode::noindexPageLinkedInternally, target, "",
           "Linked from 5 indexable pages (https://a.example/a, https://a.example/b, "
           "https://a.example/c and 2 more)."}}},
        {"one page links to it",
         [&] {
             // The linking page comes before its target here and after it in the case above, so
             // the result can't depend on the order of the snapshots.
             return std::vector<PageSnapshot>{linking(site + "a"), noindex(htmlPage(target))};
         },
         {{IssueCode::noindexPageLinkedInternally, target, "",
           "Linked from 1 indexable page (https://a.example/a)."}}},
        {"links that don't count",
         [&] {
             // Six reasons for not counting a link are put into one case, and the target must end
             // up with no linking page: a source on another host, a nofollow link, a noindex
             // source, a 404 source, a feed that isn't HTML, and the target linking to itself. If
             // one of them started to count, a finding would appear.
             PageSnapshot offSite = htmlPage("https://b.example/");
             offSite.links.push_back(testing::link(target));
             PageSnapshot failed = linking(site + "gone");
             failed.statusCode = 404;
             PageSnapshot feed = linking(site + "feed");
             feed.contentType = "application/rss+xml";
             return std::vector<PageSnapshot>{noindex(htmlPage(target)),
                                              linking(site + "a", true),
                                              noindex(linking(site + "b")),
                                              failed,
                                              feed,
                                              noindex(linking(target))};
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pages = c.pages();
        const auto findings = checked([&](const SiteAnalyzer& analyzer) {
            return analyzer.checkNoindexPageLinkedInternally(pages, testing::url(site),
                                                             CrawlScope::host);
        });
        EXPECT_EQ(reported(findings), c.expected);
    }

    // Out of the crawl's scope: a noindex page on another host.
    const std::string other = "https://b.example/hidden";
    // The link comes from a page in scope, so it is the target's host alone that keeps this
    // noindex page out of the findings.
    PageSnapshot toOther = htmlPage(site + "a");
    toOther.links.push_back(testing::link(other));
    EXPECT_TRUE(SiteAnalyzer{}
                    .checkNoindexPageLinkedInternally({toOther, noindex(htmlPage(other))},
                                                      testing::url(site), CrawlScope::host)
                    .empty());

    // The target goes in first so that pages[0] can supply the expected rules item below. The
    // evidence lists the five linking pages in full, whereas the text stops after three.
    std::vector<PageSnapshot> pages{noindex(htmlPage(target))};
    std::vector<std::string> all;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        pages.push_back(linking(site + name));
        all.push_back(site + name);
    }
    const auto findings = SiteAnalyzer{}.checkNoindexPageLinkedInternally(pages, testing::url(site),
                                                                          CrawlScope::host);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("linking_pages", "Indexable pages linking here", Role::observed,
                               Origin::linkGraph, EvidenceValue::urlList(all)),
            noindexRules(pages[0]),
        }));
}

} // namespace
} // namespace vantorel
