#include <VantorelAnalysis/Site/SiteAnalyzer.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// The robots.txt, sitemap, noindex and canonical target site checks over
// synthetic scans of state.range(0) pages with a hundred links each. Time
// per page should not grow with the count.
namespace {

using namespace vantorel;

const std::string site = "https://example.com/";

// A robots.txt with wildcard rules for both crawlers and a stricter group
// for Bingbot, so that verdicts differ and some links are blocked.
RobotsTxtFact robots() {
    std::string text = "User-agent: *\nDisallow: /private/\nDisallow: /*?session=\n";
    for (int rule = 0; rule < 200; ++rule)
        text += "Disallow: /archive/" + std::to_string(rule) + "/*.pdf$\n";
    text += "\nUser-agent: bingbot\nDisallow: /drafts/\nSitemap: " + site + "sitemap-0.xml\n";
    RobotsTxtFact fact{.url = site + "robots.txt",
                       .outcome = RobotsTxtFact::Outcome::parsed,
                       .statusCode = 200,
                       .rules = RobotsTxt::fromText(text)};
    return fact;
}

// Each page links to a hundred others, distinct across the site, one in ten
// of them under a blocked or Bing-only path; every fifth page is noindex and
// every seventh names another page as its canonical.
std::vector<PageSnapshot> scan(std::int64_t pageCount) {
    std::vector<PageSnapshot> pages;
    pages.reserve(static_cast<std::size_t>(pageCount));
    for (std::int64_t index = 0; index < pageCount; ++index) {
        PageSnapshot page;
        page.url = page.finalURL = site + "page/" + std::to_string(index);
        page.statusCode = 200;
        page.contentType = "text/html";
        for (std::int64_t link = 0; link < 100; ++link) {
            const std::int64_t target = index * 100 + link;
            const char* folder = link % 10 == 0 ? "private/" : link % 10 == 1 ? "drafts/" : "page/";
            page.links.push_back({.href = site + folder + std::to_string(target % pageCount)});
        }
        if (index % 5 == 0)
            page.robotsHeaders = {"noindex"};
        if (index % 7 == 0)
            page.canonicalHeaders =
                std::vector<std::string>{site + "page/" + std::to_string((index + 1) % pageCount)};
        page.renderResources = std::vector<RenderResource>{
            {.url = site + "private/app.js", .kind = RenderResource::Kind::script}};
        pages.push_back(std::move(page));
    }
    return pages;
}

// Five sitemaps of 50,000 URLs each; the pages are among the first ones.
CrawlFacts facts(std::int64_t pageCount) {
    CrawlFacts result;
    result.robotsTxt = robots();
    result.sitemapEntries = true;
    for (int sitemap = 0; sitemap < 5; ++sitemap) {
        SitemapFact fact;
        fact.url = site + "sitemap-" + std::to_string(sitemap) + ".xml";
        fact.source = SitemapFact::Source::robotsTxt;
        fact.statusCode = 200;
        fact.format = SitemapFact::Format::xmlURLSet;
        for (std::int64_t entry = 0; entry < SitemapFact::maxURLs; ++entry)
            fact.urls.push_back(site + "page/" +
                                std::to_string((entry * 5 + sitemap) % (pageCount * 2)));
        fact.entryCount = SitemapFact::maxURLs;
        result.sitemaps.push_back(std::move(fact));
    }
    for (std::int64_t index = 0; index < pageCount / 10; ++index)
        result.blockedByRobots.push_back(site + "private/" + std::to_string(index));
    return result;
}

void BM_RobotsVerdictChecks(benchmark::State& state) {
    const auto pages = scan(state.range(0));
    const auto crawl = facts(state.range(0));
    const auto start = *URL::parse(site);
    const SiteAnalyzer analyzer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            analyzer.checkRobotsBlockedURLsLinked(crawl, pages, start, CrawlScope::host));
        benchmark::DoNotOptimize(analyzer.checkRobotsRenderResources(crawl, pages));
        benchmark::DoNotOptimize(
            analyzer.checkRobotsCrawlerVerdicts(crawl, pages, start, CrawlScope::host));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RobotsVerdictChecks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SitemapChecks(benchmark::State& state) {
    const auto pages = scan(state.range(0));
    const auto crawl = facts(state.range(0));
    const auto start = *URL::parse(site);
    const SiteAnalyzer analyzer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyzer.checkSitemaps(crawl, pages, start));
        benchmark::DoNotOptimize(
            analyzer.checkSitemapCoverage(crawl, pages, start, CrawlScope::host));
        benchmark::DoNotOptimize(analyzer.checkSitemapEntries(crawl, pages, start));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SitemapChecks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NoindexAndCanonicalTargets(benchmark::State& state) {
    const auto pages = scan(state.range(0));
    const auto crawl = facts(state.range(0));
    const auto start = *URL::parse(site);
    const SiteAnalyzer analyzer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            analyzer.checkCanonicalTargets(pages, start, CrawlScope::host, crawl));
        benchmark::DoNotOptimize(analyzer.checkNoindexBlockedByRobotsTxt(pages, crawl));
        benchmark::DoNotOptimize(analyzer.checkHreflangAlternateNoindex(pages));
        benchmark::DoNotOptimize(
            analyzer.checkNoindexPageLinkedInternally(pages, start, CrawlScope::host));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NoindexAndCanonicalTargets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
