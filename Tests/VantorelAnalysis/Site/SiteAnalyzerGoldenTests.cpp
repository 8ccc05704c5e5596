// One small site through the whole analysis, checked against a reviewed
// list of every finding (severity, code, URL, subject and detail) kept in
// Golden/SiteAnalyzerGolden.expected beside this file. A change in any check
// that alters what this site reports shows here as a changed line.

#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/GoldenFile.h>
#include <Tests/Support/SourcePaths.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::link;

const std::string site = "https://shop.example/";

// A page that is well formed on its own: one title, one description, an h1,
// the language, a viewport, enough words and Open Graph tags.
PageSnapshot goodPage(const std::string& path, const std::string& title,
                      std::vector<std::string> links) {
    PageSnapshot page = htmlPage(site + path);
    page.title = title;
    page.metaDescription = "Handmade goods from a small workshop: " + title +
                           ", with delivery and returns explained in plain words.";
    page.headings = {{.level = 1, .text = title}};
    page.documentFacts = DocumentFacts{.titleCount = 1,
                                       .titles = {title},
                                       .metaDescriptionCount = 1,
                                       .metaDescriptions = {*page.metaDescription},
                                       .htmlLang = "en",
                                       .viewportCount = 1,
                                       .viewport = "width=device-width, initial-scale=1"};
    page.wordCount = WordCount{.words = 600};
    page.textLength = 3600;
    page.openGraph = {{"og:title", title},
                      {"og:description", *page.metaDescription},
                      {"og:image", site + "og.png"},
                      {"og:url", site + path},
                      {"og:type", "website"}};
    page.canonicalLinks = std::vector<CanonicalLink>{{.href = site + path}};
    page.robotsMetaTags = std::vector<RobotsMetaTag>{};
    for (auto& href : links)
        page.links.push_back(link(site + href));
    return page;
}

std::vector<PageSnapshot> pages() {
    std::vector<PageSnapshot> result;
    result.push_back(
        goodPage("", "Shop for handmade ceramics and textiles",
                 {"products", "about", "team", "old-offer", "private/stash", "contact"}));
    // A canonical naming a URL that answered 404.
    PageSnapshot products =
        goodPage("products", "All handmade products in one place", {"", "item"});
    products.canonicalLinks = std::vector<CanonicalLink>{{.href = site + "products-all"}};
    result.push_back(products);
    PageSnapshot missing = htmlPage(site + "products-all", 404);
    result.push_back(missing);
    // A link to a chain of two redirects; the crawler records the fetch
    // under the linked URL with what the last answer served.
    PageSnapshot offer = goodPage("offer", "This season's offer on ceramics", {""});
    offer.url = site + "old-offer";
    offer.redirects = {
        {.url = site + "old-offer", .statusCode = 301, .target = site + "offer-2026"},
        {.url = site + "offer-2026", .statusCode = 301, .target = site + "offer"}};
    result.push_back(offer);
    result.push_back(goodPage("offer", "This season's offer on ceramics", {""}));
    // Two pages with one title.
    result.push_back(goodPage("about", "About our workshop and makers", {"", "team"}));
    result.push_back(goodPage("team", "About our workshop and makers", {"", "about"}));
    // A noindex page the sitemap lists and the home page links to.
    PageSnapshot contact = goodPage("contact", "Contact the workshop by mail or phone", {""});
    contact.robotsMetaTags = std::vector<RobotsMetaTag>{testing::robotsMeta("noindex")};
    contact.robotsMeta = {"noindex"};
    result.push_back(contact);
    result.push_back(goodPage("item", "Stoneware mug with a blue glaze", {"", "products"}));
    // Listed in the sitemap, linked from nowhere.
    result.push_back(goodPage("orphan", "Linen tea towel in natural colours", {""}));
    return result;
}

CrawlFacts facts() {
    CrawlFacts result = testing::crawlFacts(
        site, "User-agent: *\nDisallow: /private/\nSitemap: https://shop.example/sitemap.xml\n");
    result.sitemaps = {testing::sitemapFact(
        site + "sitemap.xml", {site, site + "products", site + "contact", site + "item",
                               site + "orphan", site + "private/stash"})};
    result.blockedByRobots = {site + "private/stash"};
    result.crawlStoppedEarly = false;
    result.sitemapEntries = true;
    result.hreflangCluster = false;
    return result;
}

std::string reportText(const std::vector<Finding>& findings) {
    std::string text;
    for (const auto& finding : findings) {
        text += std::string(rawValue(finding.severity)) + "\t" +
                std::string(rawValue(finding.code)) + "\t" + finding.url + "\t" + finding.subject +
                "\t" + finding.detail + "\n";
    }
    return text;
}

TEST(SiteAnalyzerGolden, SmallSiteEndToEnd) {
    AnalyzerConfiguration config;
    config.referenceDate = testing::referenceDate();
    const SiteAnalyzer analyzer{PageAnalyzer{config}};
    const auto report = analyzer.analyze(pages(), testing::url(site), CrawlScope::host, facts());
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(report.findings));
    testing::expectGoldenFile(testing::sourceDirectory() /
                                  "Tests/VantorelAnalysis/Site/Golden/SiteAnalyzerGolden.expected",
                              reportText(report.findings));
}

} // namespace
} // namespace vantorel
