/*
 * Exercises checkCanonicalTargets, which judges the URL that a page names as its canonical by how
 * that URL answered, by robots.txt, by the sitemaps and by the internal links the crawl saw. The
 * tests build small crawls of page snapshots, send them through run, and flatten the findings with
 * reported to code, URL, subject and detail. Whole vectors are compared, so an extra finding or a
 * changed order fails a row as surely as a missing one. In the expected findings the URL is the
 * declaring page and the subject is its canonical. Source and evidence items are lost in the flat
 * form, so they are compared separately on the findings themselves.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceText.h>
#include <Tests/VantorelAnalysis/Site/SiteCheckTesting.h>
#include <VantorelAnalysis/Evidence/CanonicalEvidence.h>
#include <VantorelAnalysis/Evidence/RobotsVerdictEvidence.h>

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
using testing::withCanonical;
using Role = EvidenceRole;
using Origin = EvidenceOrigin;

// These four strings build on one another, and initialization within one source file follows
// declaration order, so they must stay in this order.
const std::string site = "https://a.example/";
const std::string page = site + "page";
const std::string target = site + "canonical";
const std::string canonical = "The canonical " + target;

// Scope is the host of site, and the default facts are those crawlFacts gives for site alone. A
// test that needs sitemaps or blocked URLs must pass its own facts.
std::vector<Finding> run(const std::vector<PageSnapshot>& pages,
                         const CrawlFacts& facts = testing::crawlFacts(site)) {
    return checked([&](const SiteAnalyzer& analyzer) {
        return analyzer.checkCanonicalTargets(pages, testing::url(site), CrawlScope::host, facts);
    });
}

// The declaring side of most rows: an HTML page at page whose canonical is target unless the
// caller names another one.
PageSnapshot declaring(std::string href = target) {
    return withCanonical(htmlPage(page), std::move(href));
}

// Takes the snapshot by value and replaces its whole list of robots meta tags, so the caller's
// copy keeps its own tags and earlier tags don't add up.
PageSnapshot noindex(PageSnapshot result) {
    result.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
    return result;
}

// The declaring page stays the same in each row and the snapshot at target varies, so a row shows
// which single finding, if any, that answer leads to.
TEST(SiteAnalyzerCanonicalTargets, WhatTheCanonicalAnswered) {
    struct Case {
        std::string name;
        // A factory, so each row's snapshot is built when the loop reaches it. The name hides the
        // namespace-level target only inside Case; the lambdas in the table still mean the URL
        // string.
        std::function<PageSnapshot()> target;
        std::optional<Reported> expected;
    };
    // Overwrites the error after building the page, so the same helper covers a recorded sentence
    // and no error at all. With nullopt the expected detail falls back to "no response."
    auto failed = [](std::optional<std::string> error) {
        PageSnapshot result = testing::failedPage(target, "");
        result.fetchError = std::move(error);
        return result;
    };
    // The rows also pin precedence. A redirect that ends in 404 is reported as an error, not as a
    // redirect, while a bare 301 with no recorded hops still counts as a redirect. A 103 answer, a
    // missing content type and a noindex PDF lead to no finding.
    const std::vector<Case> cases{
        {"no response with a sentence", [&] { return failed("Host not found (DNS)."); },
         Reported{IssueCode::canonicalTargetError, page, target,
                  canonical + " doesn't load: Host not found (DNS)."}},
        {"no response without an error", [&] { return failed(std::nullopt); },
         Reported{IssueCode::canonicalTargetError, page, target,
                  canonical + " doesn't load: no response."}},
        {"an error status", [] { return htmlPage(target, 410); },
         Reported{IssueCode::canonicalTargetError, page, target, canonical + " returns HTTP 410."}},
        {"an error after a redirect",
         [] { return testing::redirectedPage(target, site + "x", 1, 404); },
         Reported{IssueCode::canonicalTargetError, page, target, canonical + " returns HTTP 404."}},
        {"a redirect to a page", [] { return testing::redirectedPage(target, site + "x"); },
         Reported{IssueCode::canonicalTargetRedirect, page, target,
                  canonical + " redirects to https://a.example/x."}},
        {"a 301 the crawl did not follow", [] { return htmlPage(target, 301); },
         Reported{IssueCode::canonicalTargetRedirect, page, target,
                  canonical + " redirects without reaching a page (stopped at HTTP 301)."}},
        {"no content type", [] { return testing::pageOfType(target, std::nullopt); }, std::nullopt},
        {"noindex", [] { return noindex(htmlPage(target)); },
         Reported{IssueCode::canonicalTargetNoindex, page, target,
                  canonical + " is marked noindex."}},
        {"noindex only in the served HTML",
         [] {
             // The tag goes on the raw version only, and the outer snapshot stays without it. One
             // noindex in either version is therefore enough. The raw part is dereferenced on the
             // next line, so the page has to go through rendered first.
             PageSnapshot result = testing::rendered(htmlPage(target));
             result.raw->robotsMetaTags =
                 std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
             return result;
         },
         Reported{IssueCode::canonicalTargetNoindex, page, target,
                  canonical + " is marked noindex."}},
        {"noindex on a file that isn't HTML",
         [] { return noindex(testing::pageOfType(target, "application/pdf")); }, std::nullopt},
        {"a 1xx answer", [] { return htmlPage(target, 103); }, std::nullopt},
        {"an indexable page", [] { return htmlPage(target); }, std::nullopt},
        {"a page with its own canonical",
         [] { return withCanonical(htmlPage(target), site + "third"); },
         Reported{IssueCode::canonicalChain, page, target,
                  canonical + " names https://a.example/third as its own canonical."}},
        {"a page naming the declaring page back",
         [] { return withCanonical(htmlPage(target), page); }, std::nullopt},
        {"a page naming itself", [] { return withCanonical(htmlPage(target), target); },
         std::nullopt},
        {"a page with two canonicals",
         [] {
             // Two different canonicals on the target leave no single next step to name, so no
             // chain is expected, unlike the row with only "third". A canonical pointing back to
             // the declaring page or to the target itself isn't a chain either.
             PageSnapshot result = htmlPage(target);
             result.canonicalLinks =
                 std::vector<CanonicalLink>{{.href = site + "third"}, {.href = site + "fourth"}};
             return result;
         },
         std::nullopt},
    };
    // The trace adds the row's name to a failure message, which would otherwise point at the same
    // assertion for each row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty for a row without an expected finding, so such a row asserts that the check
        // reported nothing at all.
        std::vector<Reported> expected;
        if (c.expected)
            expected.push_back(*c.expected);
        EXPECT_EQ(reported(run({declaring(), c.target()})), expected);
    }
}

// Here the declaring side varies: which sources are looked at, and which of their canonicals have
// an answer that can be judged.
TEST(SiteAnalyzerCanonicalTargets, WhichDeclarationsAreJudged) {
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        // Becomes blockedByRobots for the row. A URL listed here is absent from the row's pages,
        // as a URL that robots.txt kept from being fetched would be.
        std::vector<std::string> blocked;
        std::vector<Reported> expected;
    };
    // Requested as page but ended at "final", which is also its canonical. No finding is expected,
    // so a canonical is compared with the address where the redirects ended and not just with the
    // requested one.
    PageSnapshot redirected = testing::redirectedPage(page, site + "final");
    redirected = withCanonical(redirected, site + "final");
    PageSnapshot two = htmlPage(page);
    two.canonicalLinks = std::vector<CanonicalLink>{{.href = target}, {.href = site + "blocked"}};
    // This source and the feed below both name a target that answers 404 in their rows. A healthy
    // HTML page would get canonicalTargetError for that, so an empty result shows that the source
    // itself was passed over.
    PageSnapshot failedSource = declaring();
    failedSource.statusCode = 500;
    PageSnapshot feed = declaring();
    feed.contentType = "application/rss+xml";
    const std::string blocked = canonical + " is disallowed by robots.txt, so the scan (like a "
                                            "search engine) didn't fetch it.";
    // A canonical that was neither crawled nor blocked gives no finding, because nothing is known
    // about its answer. With two canonicals each gets its own verdict, in the order declared:
    // first the 404 on target, then the blocked one.
    const std::vector<Case> cases{
        {"the page itself", {withCanonical(htmlPage(page), page)}, {}, {}},
        {"where the page's redirects ended", {redirected, htmlPage(site + "final")}, {}, {}},
        {"blocked by robots.txt",
         {declaring()},
         {target},
         {{IssueCode::canonicalTargetBlocked, page, target, blocked}}},
        {"neither crawled nor blocked", {declaring()}, {}, {}},
        {"two canonicals, each judged",
         {two, htmlPage(target, 404)},
         {site + "blocked"},
         {{IssueCode::canonicalTargetError, page, target, canonical + " returns HTTP 404."},
          {IssueCode::canonicalTargetBlocked, page, site + "blocked",
           "The canonical https://a.example/blocked is disallowed by robots.txt, so the scan "
           "(like a search engine) didn't fetch it."}}},
        {"a source that failed", {failedSource, htmlPage(target, 404)}, {}, {}},
        {"a source that isn't HTML", {feed, htmlPage(target, 404)}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the blocked URLs of one row can't reach the next.
        CrawlFacts facts = testing::crawlFacts(site);
        facts.blockedByRobots = c.blocked;
        // The sitemap lists neither page nor a canonical, so its presence must not add a sitemap
        // finding to any row.
        facts.sitemaps = {testing::sitemapFact(site + "sitemap.xml", {site + "other"})};
        EXPECT_EQ(reported(run(c.pages, facts)), c.expected);
    }
}

TEST(SiteAnalyzerCanonicalTargets, SitemapsListingACanonicalizedPage) {
    CrawlFacts facts = testing::crawlFacts(site);
    // The page is in both sitemaps and its canonical in the second. One finding is expected for
    // the page: its detail names the first sitemap, a.xml, while the evidence lists both. The
    // canonical declares no other URL, so its own listing is fine.
    facts.sitemaps = {testing::sitemapFact(site + "a.xml", {page}),
                      testing::sitemapFact(site + "b.xml", {page, target})};
    const auto findings = run({declaring(), htmlPage(target)}, facts);
    EXPECT_EQ(reported(findings),
              (std::vector<Reported>{
                  {IssueCode::sitemapURLNotCanonical, page, target,
                   "Listed in https://a.example/a.xml, but its canonical is " + target + "."}}));
    // Stops the test here if the count is wrong, since indexing an empty vector below would be
    // undefined behavior. The same guard comes before the other uses of findings[0].
    ASSERT_EQ(findings.size(), 1u);
    // The declaring page was not passed through rendered, so the finding's source is the raw HTML.
    // TargetEvidence has the rendered counterpart.
    EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({
                  EvidenceItem::make("listed_in", "Listed in", Role::observed, Origin::sitemap,
                                     EvidenceValue::urlList({site + "a.xml", site + "b.xml"})),
                  EvidenceItem::make("canonical_target", "Canonical", Role::observed,
                                     Origin::rawHTML, EvidenceValue::url(target)),
              }));

    // A page with two canonicals names neither in that finding.
    PageSnapshot two = htmlPage(page);
    // Both canonicals are crawled below and answer normally, so no other finding can hide the
    // missing sitemap one, although facts still list the page twice.
    two.canonicalLinks = std::vector<CanonicalLink>{{.href = target}, {.href = site + "b"}};
    EXPECT_TRUE(run({two, htmlPage(target), htmlPage(site + "b")}, facts).empty());
}

TEST(SiteAnalyzerCanonicalTargets, TargetEvidence) {
    // The canonical comes from the Link header only: its origin says so.
    PageSnapshot source = testing::rendered(htmlPage(page));
    // The blanks around the URL are deliberate input: the expected evidence holds the bare target,
    // so the header value has to be trimmed before use.
    source.canonicalHeaders = std::vector<std::string>{" " + target + " "};
    // Leads the evidence of each finding in this test. What follows it depends on how the target
    // answered.
    const auto canonicalItem = EvidenceItem::make("canonical_target", "Canonical", Role::observed,
                                                  Origin::httpHeader, EvidenceValue::url(target));

    const PageSnapshot failed = testing::failedPage(target, "Connection refused.");
    auto findings = run({source, failed});
    ASSERT_EQ(findings.size(), 1u);
    // The finding's source follows the rendered page, while the origin of the canonical item stays
    // with the header. The two are set independently.
    EXPECT_EQ(findings[0].source, EvidenceSource::renderedHTML);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({canonicalItem,
                         EvidenceItem::make("target_fetch_error", "Why the canonical didn't load",
                                            Role::observed, Origin::transport,
                                            EvidenceValue::text("Connection refused."))}));

    // With a response, even a 500, the evidence carries the status as an integer in place of the
    // transport error.
    findings = run({source, htmlPage(target, 500)});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({canonicalItem,
                         EvidenceItem::make("target_status_code", "Canonical's HTTP status",
                                            Role::observed, Origin::httpResponse,
                                            EvidenceValue::integer(500))}));

    // Two hops that end at "end" with status 200. The hop without a location must appear as null
    // and not be dropped, so the chain keeps both records, numbered from 1. Final URL and final
    // status follow as items of their own.
    PageSnapshot redirecting = testing::redirectedPage(target, site + "end", 2);
    redirecting.redirects[0].target.reset(); // no Location recorded
    findings = run({source, redirecting});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText(
            {canonicalItem,
             EvidenceItem::make("target_redirect_chain", "Canonical's redirects", Role::observed,
                                Origin::redirectChain,
                                EvidenceValue::records({
                                    {{"hop", EvidenceScalar::integer(1)},
                                     {"url", EvidenceScalar::text(target)},
                                     {"status_code", EvidenceScalar::integer(301)},
                                     {"location", EvidenceScalar::null()}},
                                    {{"hop", EvidenceScalar::integer(2)},
                                     {"url", EvidenceScalar::text(target)},
                                     {"status_code", EvidenceScalar::integer(301)},
                                     {"location", EvidenceScalar::text(site + "end")}},
                                })),
             EvidenceItem::make("target_final_url", "Where the redirects ended", Role::observed,
                                Origin::redirectChain, EvidenceValue::url(site + "end")),
             EvidenceItem::make("target_status_code", "Final HTTP status", Role::observed,
                                Origin::httpResponse, EvidenceValue::integer(200))}));

    PageSnapshot marked = htmlPage(target);
    marked.robotsHeaders = {"noindex"};
    findings = run({source, marked});
    ASSERT_EQ(findings.size(), 1u);
    // The expected records are computed from the same snapshot instead of being spelled out. The
    // origin is pinned first because the item has to carry it: noindex came from a header here,
    // not from a meta tag.
    const auto statements = CanonicalEvidence::noindexStatementRecords(marked);
    EXPECT_EQ(statements.origin, Origin::httpHeader);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({canonicalItem,
                         EvidenceItem::make("target_robots_statements", "Canonical's noindex rules",
                                            Role::observed, Origin::httpHeader,
                                            EvidenceValue::records(statements.records))}));

    // The target names its next canonical by header, so that item too has the header as its
    // origin, with the third URL as its value.
    PageSnapshot chained = htmlPage(target);
    chained.canonicalHeaders = std::vector<std::string>{site + "third"};
    findings = run({source, chained});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({canonicalItem,
                         EvidenceItem::make("target_canonical", "The canonical's own canonical",
                                            Role::observed, Origin::httpHeader,
                                            EvidenceValue::url(site + "third"))}));

    // The rules text and the blocked list are set separately: the list makes the check report the
    // target, and the text gives the verdict records something to judge. The target is left out of
    // the pages passed to run.
    CrawlFacts facts = testing::crawlFacts(site, "User-agent: *\nDisallow: /canonical\n");
    facts.blockedByRobots = {target};
    findings = run({source}, facts);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(itemsText(testing::itemsOf(findings[0])),
              itemsText({canonicalItem,
                         EvidenceItem::make(
                             "robots_verdicts", "robots.txt verdicts for the canonical",
                             Role::observed, Origin::robotsTxt,
                             EvidenceValue::records(robotsVerdictRecords(facts, target, true)))}));
    // Fixes the number of verdicts, so the comparison above can't pass on two empty lists.
    EXPECT_EQ(robotsVerdictRecords(facts, target, true).size(), 3u);
}

// Covers a page that internal links reach while its canonical gets none. The canonical needn't be
// among the crawled pages: the first two rows report it without a snapshot for target.
TEST(SiteAnalyzerCanonicalTargets, CanonicalsNoInternalLinkReaches) {
    auto linking = [](std::string url, std::vector<std::string> hrefs) {
        PageSnapshot result = htmlPage(std::move(url));
        for (auto& href : hrefs)
            result.links.push_back(testing::link(std::move(href)));
        return result;
    };
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        std::vector<Reported> expected;
    };
    // Shared tail of the detail. The rows put the count and the matching verb before it: "3
    // internal links point" or "1 internal link points".
    const std::string unlinked =
        " to this URL; the scan found none to its canonical " + target + ".";
    PageSnapshot two = htmlPage(page);
    two.canonicalLinks = std::vector<CanonicalLink>{{.href = target}, {.href = site + "b"}};
    PageSnapshot offSite = withCanonical(htmlPage(page), "https://b.example/canonical");
    // The count goes by linking page, not by link: "a" links twice, "b" and "c" once, which makes
    // 3 and not 4. The two links from "gone" to the canonical are ignored once that page has
    // failed, or the first row would have no finding.
    const std::vector<Case> cases{
        {"three pages link to the page, none to its canonical",
         {declaring(), linking(site + "a", {page, page}), linking(site + "b", {page}),
          linking(site + "c", {page}), linking(site + "gone", {target, target})},
         {{IssueCode::canonicalTargetNotLinked, page, target,
           "3 internal links point" + unlinked}}},
        {"one page links to it",
         {declaring(), linking(site + "a", {page})},
         {{IssueCode::canonicalTargetNotLinked, page, target,
           "1 internal link points" + unlinked}}},
        {"the canonical is linked too",
         {declaring(), linking(site + "a", {page}), linking(site + "b", {target})},
         {}},
        {"nothing links to the page", {declaring(), linking(site + "a", {site + "b"})}, {}},
        {"a canonical outside the crawl", {offSite, linking(site + "a", {page})}, {}},
        {"two canonicals", {two, linking(site + "a", {page})}, {}},
    };
    // Copies the row, because the loop changes its pages and the table is const.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // Links from a page that failed count for nobody.
        for (auto& each : c.pages) {
            if (each.url == site + "gone")
                each.statusCode = 500;
        }
        EXPECT_EQ(reported(run(c.pages)), c.expected);
    }

    // Two linking pages give a measured 2 for the page and an explicit 0 for the canonical, so the
    // evidence states the missing links as a number.
    const auto findings =
        run({declaring(), linking(site + "a", {page}), linking(site + "b", {page})});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].source, EvidenceSource::rawHTML);
    EXPECT_EQ(
        itemsText(testing::itemsOf(findings[0])),
        itemsText({
            EvidenceItem::make("canonical_target", "Canonical", Role::observed, Origin::rawHTML,
                               EvidenceValue::url(target)),
            EvidenceItem::make("inbound_links_to_page", "Pages linking to this URL", Role::measured,
                               Origin::linkGraph, EvidenceValue::integer(2), EvidenceUnit::items),
            EvidenceItem::make("inbound_links_to_target", "Pages linking to the canonical",
                               Role::measured, Origin::linkGraph, EvidenceValue::integer(0),
                               EvidenceUnit::items),
        }));

    // Listed in a sitemap too: that finding first.
    CrawlFacts facts = testing::crawlFacts(site);
    // Only the declaring page is listed, so one page earns both findings and the order between
    // them becomes visible.
    facts.sitemaps = {testing::sitemapFact(site + "sitemap.xml", {page})};
    std::vector<IssueCode> codes;
    for (const auto& finding : run({declaring(), linking(site + "a", {page})}, facts))
        codes.push_back(finding.code);
    EXPECT_EQ(codes, (std::vector<IssueCode>{IssueCode::sitemapURLNotCanonical,
                                             IssueCode::canonicalTargetNotLinked}));
}

} // namespace
} // namespace vantorel
