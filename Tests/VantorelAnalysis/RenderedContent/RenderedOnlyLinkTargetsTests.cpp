/*
 * Exercises checkRenderedOnlyLinkTargets, which reports a crawled page when the links reaching it
 * from other pages exist only in the rendered DOM. Small builders turn paths into page snapshots
 * with links of a chosen source, a wrapper runs the analyzer on them, and the results are compared
 * as URLs or as full findings. The first test walks through the conditions that cause or suppress
 * a report, and the second pins the wording, order and evidence of a single finding.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/RenderedContent/RenderedOnlyLinkTargets.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

const std::string site = "https://a.example";

// Passing std::nullopt leaves the link without a source, a state the cases test separately from
// rendered and both.
PageSnapshot::Link sourcedLink(const std::string& path, std::optional<LinkSource> source) {
    PageSnapshot::Link result = testing::link(site + path);
    result.source = source;
    return result;
}

// A rendered page at `path` with links to the given paths.
PageSnapshot linking(const std::string& path,
                     std::vector<std::pair<std::string, std::optional<LinkSource>>> links) {
    // The page is marked as rendered even when no links are given, so linking("/", {}) puts a
    // rendered page into a case without adding a link.
    PageSnapshot page = testing::rendered(testing::htmlPage(site + path));
    for (const auto& [target, source] : links)
        page.links.push_back(sourcedLink(target, source));
    return page;
}

// Each call also checks the findings against the evidence catalog. The start URL is fixed to the
// site root, so a page at "/" is the start page in every case. EXPECT lets a catalog mismatch fail
// the test while the findings still reach the caller.
std::vector<Finding> check(const std::vector<PageSnapshot>& pages, const CrawlFacts& facts = {},
                           const AnalyzerConfiguration& config = {}) {
    auto findings = checkRenderedOnlyLinkTargets(pages, testing::url(site + "/"), CrawlScope::host,
                                                 facts, config);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

std::vector<std::string> reportedURLs(const std::vector<Finding>& findings) {
    std::vector<std::string> urls;
    for (const auto& finding : findings)
        urls.push_back(finding.url);
    return urls;
}

TEST(RenderedOnlyLinkTargets, PagesLinkedOnlyFromRenderedDocuments) {
    const auto rendered = LinkSource::rendered;
    struct Case {
        std::string name;
        std::vector<PageSnapshot> pages;
        CrawlFacts facts;
        std::vector<std::string> reported; // paths
    };
    // Built without linking(), so neither page is marked as rendered. The link itself still claims
    // a rendered source, and the expected result is nonetheless empty.
    std::vector<PageSnapshot> notRendered{testing::htmlPage(site + "/"),
                                          testing::htmlPage(site + "/target")};
    notRendered[0].links.push_back(sourcedLink("/target", rendered));
    // This page and the feed below are rendered and hold rendered-only links, so only the status
    // code or the content type can keep their targets from being reported.
    PageSnapshot errorPage = linking("/broken", {{"/via-error", rendered}});
    errorPage.statusCode = 500;
    PageSnapshot feed = linking("/feed", {{"/via-feed", rendered}});
    feed.contentType = "application/rss+xml";
    // Here the target has the error status, not the linking page, and it is still expected in the
    // report.
    PageSnapshot notFound = testing::htmlPage(site + "/gone", 404);
    // Differs from the linked "/case" only in letter case, so the link does not count for this
    // page.
    PageSnapshot otherForm = testing::htmlPage(site + "/Case");

    const std::vector<Case> cases{
        {"no page rendered", notRendered, {}, {}},
        {"a rendered-only target",
         {linking("/", {{"/target", rendered}}), testing::htmlPage(site + "/target")},
         {},
         {"/target"}},
        {"also linked from another page's served HTML",
         {linking("/", {{"/target", rendered}}), linking("/b", {{"/target", LinkSource::both}}),
          testing::htmlPage(site + "/target")},
         {},
         {}},
        {"a link without a source counts as served",
         {linking("/", {{"/target", rendered}}), linking("/b", {{"/target", std::nullopt}}),
          testing::htmlPage(site + "/target")},
         {},
         {}},
        {"a page linking to itself",
         {linking("/", {}), linking("/self", {{"/self", rendered}})},
         {},
         {}},
        {"the start page and sitemap pages",
         {linking("/a", {{"/", rendered}, {"/listed", rendered}}), testing::htmlPage(site + "/"),
          testing::htmlPage(site + "/listed")},
         [] {
             CrawlFacts facts;
             // Only "/listed" needs a sitemap entry; "/" is exempt through the start URL that
             // check() passes.
             facts.sitemaps = {testing::sitemapFact(site + "/sitemap.xml", {site + "/listed"})};
             return facts;
         }(),
         {}},
        {"links on error and non-HTML pages are ignored",
         {linking("/", {}), errorPage, feed, testing::htmlPage(site + "/via-error"),
          testing::htmlPage(site + "/via-feed")},
         {},
         {}},
        {"a 404 target is reported like any page",
         {linking("/", {{"/gone", rendered}}), notFound},
         {},
         {"/gone"}},
        {"hrefs must match the page URL exactly",
         {linking("/", {{"/case", rendered}}), otherForm},
         {},
         {}},
        {"e-mail protection links",
         {linking("/", {{"/cdn-cgi/l/email-protection", rendered}}),
          testing::htmlPage(site + "/cdn-cgi/l/email-protection")},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const auto& path : c.reported)
            expected.push_back(site + path);
        // Compares whole vectors, so a missing, extra or repeated URL fails as well.
        EXPECT_EQ(reportedURLs(check(c.pages, c.facts)), expected);
    }

    // A link to another host is outside the scope.
    PageSnapshot outside = testing::htmlPage("https://b.example/x");
    PageSnapshot start = linking("/", {});
    // Built by hand because sourcedLink() would put the site prefix in front of the address.
    PageSnapshot::Link away = testing::link("https://b.example/x");
    away.source = rendered;
    start.links.push_back(away);
    EXPECT_TRUE(check({start, outside}).empty());
}

TEST(RenderedOnlyLinkTargets, NamesTheLinkingPagesInTextOrder) {
    std::vector<PageSnapshot> pages;
    // The pages are out of order and each links twice to the target, so the expected text holds
    // only if the linking pages are both sorted and deduplicated.
    for (const std::string path : {"/e", "/c", "/a", "/d", "/b"})
        pages.push_back(
            linking(path, {{"/target", LinkSource::rendered}, {"/target", LinkSource::rendered}}));
    pages.push_back(testing::htmlPage(site + "/target"));
    const auto findings = check(pages);
    // Ten links from five pages must give one finding; ASSERT stops the test before findings[0] is
    // read from an empty result.
    ASSERT_EQ(findings.size(), 1u);
    const Finding& finding = findings[0];
    EXPECT_EQ(finding.code, IssueCode::jsPageLinkedOnlyFromRenderedHTML);
    EXPECT_EQ(finding.url, site + "/target");
    EXPECT_EQ(finding.subject, "");
    EXPECT_EQ(finding.source, EvidenceSource::rawVsRendered);
    // With the default configuration three pages are named and the rest counted: 5 - 3 = 2 more.
    EXPECT_EQ(finding.detail, "Linked only from the rendered DOM of https://a.example/a, "
                              "https://a.example/b, https://a.example/c and 2 more.");
    // The evidence lists all five pages, although the detail text names only three.
    const std::vector<std::string> all{site + "/a", site + "/b", site + "/c", site + "/d",
                                       site + "/e"};
    EXPECT_EQ(testing::itemsText(testing::itemsOf(finding)),
              testing::itemsText(
                  {EvidenceItem::make("linking_pages", "Pages linking here only after rendering",
                                      EvidenceRole::observed, EvidenceOrigin::renderedHTML,
                                      EvidenceValue::urlList(all))}));

    AnalyzerConfiguration five;
    // The limit now equals the number of linking pages, so all are named and the "and N more"
    // ending disappears.
    five.maxExamples = 5;
    EXPECT_EQ(check(pages, {}, five)[0].detail,
              "Linked only from the rendered DOM of https://a.example/a, https://a.example/b, "
              "https://a.example/c, https://a.example/d, https://a.example/e.");
}

} // namespace
} // namespace vantorel
