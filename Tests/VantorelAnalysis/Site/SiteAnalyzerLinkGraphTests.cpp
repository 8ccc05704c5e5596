#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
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

const std::string site = "https://a.example/";

std::map<std::string, std::int64_t> sortedCounts(const std::vector<PageSnapshot>& pages) {
    const auto counts =
        SiteAnalyzer::linkingPageCounts(pages, testing::url(site), CrawlScope::host);
    return {counts.begin(), counts.end()};
}

TEST(SiteAnalyzerLinkingPageCounts, CountsDistinctLinkingPagesPerInScopeTarget) {
    PageSnapshot home = htmlPage(site);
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
    moved.links = {link(site + "new"), link(site + "old"), link(site + "b")};
    PageSnapshot broken = htmlPage(site + "broken", 404);
    broken.links = {link(site + "b")};
    PageSnapshot pdf = testing::pageOfType(site + "doc", "application/pdf");
    pdf.links = {link(site + "b")};

    EXPECT_EQ(sortedCounts({home, a, moved, broken, pdf}),
              (std::map<std::string, std::int64_t>{{site + "a", 1}, {site + "b", 3}}));
}

std::vector<std::string> sortedKeys(const std::unordered_map<std::string, std::int64_t>& counts) {
    std::vector<std::string> keys;
    for (const auto& entry : counts)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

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

TEST(SiteAnalyzerIsInScope, AUnparsableTextIsNeverInScope) {
    const URL start = testing::url(site);
    EXPECT_TRUE(SiteAnalyzer::isInScope(site + "page", start, CrawlScope::host));
    EXPECT_FALSE(SiteAnalyzer::isInScope("https://b.example/", start, CrawlScope::host));
    EXPECT_FALSE(SiteAnalyzer::isInScope("/relative", start, CrawlScope::host));
    EXPECT_FALSE(SiteAnalyzer::isInScope("", start, CrawlScope::host));
}

} // namespace
} // namespace vantorel
