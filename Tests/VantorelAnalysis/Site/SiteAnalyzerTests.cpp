#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::link;

const std::string site = "https://a.example/";

SiteAnalyzer analyzer(std::optional<LinkGraphHeuristics> linkGraph = LinkGraphHeuristics{}) {
    AnalyzerConfiguration configuration;
    configuration.referenceDate = testing::referenceDate();
    configuration.linkGraph = linkGraph;
    return SiteAnalyzer(PageAnalyzer(configuration));
}

std::vector<Finding> analyze(const SiteAnalyzer& siteAnalyzer,
                             const std::vector<PageSnapshot>& pages, const CrawlFacts& facts) {
    auto findings =
        siteAnalyzer.analyzeFindings(pages, testing::url(site), CrawlScope::host, facts);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    return findings;
}

std::int64_t countOf(const std::vector<Finding>& findings, IssueCode code) {
    return std::count_if(findings.begin(), findings.end(),
                         [code](const Finding& finding) { return finding.code == code; });
}

TEST(SiteAnalyzer, AnEmptyScanStillJudgesTheCrawlFacts) {
    CrawlFacts facts;
    PageSnapshot answer = htmlPage(site + "vantorel-missing-page-1");
    facts.missingPageProbes =
        std::vector<MissingPageProbe>{{.origin = site,
                                       .url = answer.url,
                                       .outcome = MissingPageProbe::Outcome::success,
                                       .response = answer}};
    facts.robotsTxt = testing::robotsFact("https://a.example", RobotsTxtFact::Outcome::unreachable);
    facts.robotsTxt->transportFailure = TransportFailure::dns;
    const auto findings = analyze(analyzer(), {}, facts);
    EXPECT_EQ(countOf(findings, IssueCode::siteMissingPagesReturn200), 1);
    EXPECT_EQ(countOf(findings, IssueCode::siteDNSFailure), 1);
}

// The start page links to `linking` pages, each of which links to /target.
std::vector<PageSnapshot> linkedByMany(int linking) {
    std::vector<PageSnapshot> pages{htmlPage(site)};
    for (int i = 0; i < linking; ++i) {
        PageSnapshot page = htmlPage(site + "from" + std::to_string(i));
        page.links = {link(site + "target"), link(site)};
        pages[0].links.push_back(link(page.url));
        pages.push_back(std::move(page));
    }
    pages.push_back(htmlPage(site + "target"));
    return pages;
}

TEST(SiteAnalyzer, TheSingleLinkThresholdIsClampedAndTheGraphIsOptional) {
    const auto singleLink = [](std::int64_t threshold, int linking) {
        const auto findings =
            analyze(analyzer(LinkGraphHeuristics{threshold}), linkedByMany(linking), {});
        return std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
            return finding.code == IssueCode::internalInboundSingleLink &&
                   finding.url == site + "target";
        });
    };
    EXPECT_FALSE(singleLink(-5, 1)); // as 0: never reported
    EXPECT_TRUE(singleLink(1, 1));
    EXPECT_TRUE(singleLink(25, 10)); // as 10
    EXPECT_FALSE(singleLink(25, 11));

    // Without link-graph heuristics no link graph finding at all.
    CrawlFacts facts;
    facts.sitemaps = {testing::sitemapFact(site + "sitemap.xml", {site + "orphan"})};
    const std::vector<PageSnapshot> pages{htmlPage(site), htmlPage(site + "orphan")};
    EXPECT_EQ(countOf(analyze(analyzer(), pages, facts), IssueCode::orphanPage), 1);
    const auto without = analyze(analyzer(std::nullopt), pages, facts);
    for (const IssueCode code : {IssueCode::orphanPage, IssueCode::pageNoOutgoingLinks,
                                 IssueCode::internalInboundSingleLink, IssueCode::clickDepthHigh})
        EXPECT_EQ(countOf(without, code), 0) << rawValue(code);
}

TEST(SiteAnalyzer, TheReportIsInReportOrder) {
    PageSnapshot home = htmlPage(site);
    home.title = "Same";
    home.links = {link(site + "gone"), link(site + "b")};
    PageSnapshot b = htmlPage(site + "b");
    b.title = "Same";
    b.links = {link(site)};
    const auto findings = analyze(analyzer(), {home, b, htmlPage(site + "gone", 404)}, {});
    EXPECT_EQ(countOf(findings, IssueCode::titleDuplicate), 2);
    EXPECT_EQ(countOf(findings, IssueCode::brokenInternalLink), 1);
    EXPECT_EQ(findings, Finding::sorted(findings));
}

// Page findings that tie in report order (one URL, one code, one subject)
// keep the order of their pages, so a merge that took the pages in any
// other order would show here. The pages differ in how much work they give,
// so the workers finish out of order.
std::vector<PageSnapshot> pagesSharingOneURL(int count) {
    std::vector<PageSnapshot> pages;
    for (int i = 0; i < count; ++i) {
        PageSnapshot page = htmlPage(site + "same");
        // Too long, by another length on each page.
        page.title = std::string(static_cast<std::size_t>(61 + i % 7), 'T') + std::to_string(i);
        for (int j = 0; j < (i % 5) * 40; ++j)
            page.links.push_back(link(site + "to/" + std::to_string(j)));
        pages.push_back(std::move(page));
    }
    pages.push_back(htmlPage(site + "gone", 404));
    return pages;
}

TEST(SiteAnalyzer, PagesAnalysedOnWorkersReportAsOnOneThread) {
    const std::vector<PageSnapshot> pages = pagesSharingOneURL(300);
    const SiteAnalyzer siteAnalyzer = analyzer();
    const SiteAnalyzer::SiteReport oneThread =
        siteAnalyzer.analyze(pages, testing::url(site), CrawlScope::host, {});
    ASSERT_EQ(countOf(oneThread.findings, IssueCode::titleTooLong), 300);
    for (const std::size_t width : {2u, 3u, 8u, 400u}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(siteAnalyzer.analyze(pages, testing::url(site), CrawlScope::host, {}, width),
                  oneThread);
    }
    // Only the pages themselves, in page order.
    std::vector<Finding> expected;
    for (const PageSnapshot& page : pages) {
        for (Finding& finding : siteAnalyzer.pageAnalyzer.analyze(page))
            expected.push_back(std::move(finding));
    }
    EXPECT_EQ(siteAnalyzer.analyzePages(pages, {}, 8), expected);
}

// The site checks run side by side, and the broken-link check judges its
// pages side by side too: findings of several pages that tie in report
// order (each page links to the missing page under its own anchor text)
// still come in page order, and every check's findings in the checks' order.
TEST(SiteAnalyzer, SiteChecksOnWorkersReportAsOnOneThread) {
    std::vector<PageSnapshot> pages = pagesSharingOneURL(300);
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        PageSnapshot::Link gone = link(site + "gone");
        gone.anchorText = "Gone " + std::to_string(i);
        pages[i].links.push_back(std::move(gone));
    }
    const SiteAnalyzer siteAnalyzer = analyzer();
    const SiteAnalyzer::SiteReport oneThread =
        siteAnalyzer.analyze(pages, testing::url(site), CrawlScope::host, {});
    ASSERT_EQ(countOf(oneThread.findings, IssueCode::brokenInternalLink), 300);
    for (const std::size_t width : {2u, 5u, 16u}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(siteAnalyzer.analyze(pages, testing::url(site), CrawlScope::host, {}, width),
                  oneThread);
        EXPECT_EQ(
            siteAnalyzer.checkBrokenInternalLinks(pages, testing::url(site), CrawlScope::host,
                                                  width),
            siteAnalyzer.checkBrokenInternalLinks(pages, testing::url(site), CrawlScope::host));
    }
}

// The save stores the link graph's views from the graph the checks built:
// the report's, quoted from the pages, answers as one built detached for the
// save, whatever the width; without link-graph heuristics there is none.
TEST(SiteAnalyzer, TheReportKeepsTheLinkGraphItsChecksBuilt) {
    std::vector<PageSnapshot> pages = linkedByMany(12);
    pages.push_back(htmlPage(site + "orphan"));
    CrawlFacts facts;
    facts.sitemaps = {{.url = site + "sitemap.xml", .urls = {site, site + "orphan"}}};
    facts.hreflangCluster = true;
    const auto expected = InternalLinkGraph::detached(pages, testing::url(site), CrawlScope::host,
                                                      facts.sitemaps, true);
    for (const std::size_t width : {1u, 4u}) {
        SCOPED_TRACE(width);
        auto report = analyzer().analyze(pages, testing::url(site), CrawlScope::host, facts, width);
        ASSERT_TRUE(report.linkGraph);
        const InternalLinkGraph graph = std::move(*report.linkGraph).quoting(pages);
        EXPECT_EQ(graph.linkTotals(), expected.linkTotals());
        EXPECT_EQ(graph.clickDepths(), expected.clickDepths());
        EXPECT_EQ(graph.source(site), nullptr);
        for (const auto& url : expected.crawledURLs()) {
            SCOPED_TRACE(url);
            EXPECT_EQ(graph.inbound(url).occurrences(), expected.inbound(url).occurrences());
            EXPECT_EQ(graph.sitemapsListing(url), expected.sitemapsListing(url));
        }
        EXPECT_FALSE(analyzer(std::nullopt)
                         .analyze(pages, testing::url(site), CrawlScope::host, facts, width)
                         .linkGraph);
    }
}

} // namespace
} // namespace vantorel
