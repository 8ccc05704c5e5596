#include <VantorelAnalysis/Hreflang/HreflangClusterChecks.h>
#include <VantorelAnalysis/MixedContent/MixedContentCheck.h>
#include <VantorelAnalysis/Subresources/SubresourceChecks.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// The site checks over synthetic scans of state.range(0) pages, and the
// mixed-content check over one hostile page of state.range(0) references.
// Time per page (per reference) should not grow with the count.
namespace {

using namespace vantorel;

const std::string site = "https://example.com/";

std::string pageURL(std::int64_t index, std::int64_t language) {
    return site + "l" + std::to_string(language) + "/page/" + std::to_string(index);
}

// Clusters of ten languages, every page naming all ten; one page in seven
// fails to name one alternate back and one alternate in thirteen was never
// fetched.
std::vector<PageSnapshot> hreflangSite(std::int64_t pageCount) {
    constexpr std::int64_t languages = 10;
    std::vector<PageSnapshot> pages;
    pages.reserve(static_cast<std::size_t>(pageCount));
    for (std::int64_t index = 0; index < pageCount; ++index) {
        const std::int64_t cluster = index / languages;
        PageSnapshot page;
        page.url = page.finalURL = pageURL(cluster, index % languages);
        page.statusCode = 200;
        page.contentType = "text/html";
        for (std::int64_t language = 0; language < languages; ++language) {
            if (index % 7 == 0 && language == (index + 1) % languages)
                continue;
            const std::int64_t target =
                (cluster * languages + language) % 13 == 0 ? cluster + pageCount : cluster;
            page.hreflang.push_back(
                {.lang = "l" + std::to_string(language), .href = pageURL(target, language)});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

void BM_HreflangClusters(benchmark::State& state) {
    const auto pages = hreflangSite(state.range(0));
    CrawlFacts facts;
    facts.hreflangCluster = true;
    const auto start = *URL::parse(site);
    const AnalyzerConfiguration configuration;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            checkHreflangClusters(pages, start, CrawlScope::host, facts, configuration));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HreflangClusters)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A hundred images per page from a shared pool of 5,000; one in ten answered
// 404 and one in seven redirected.
void BM_Subresources(benchmark::State& state) {
    const std::int64_t pageCount = state.range(0);
    constexpr std::int64_t pool = 5000;
    std::vector<PageSnapshot> pages;
    for (std::int64_t index = 0; index < pageCount; ++index) {
        PageSnapshot page;
        page.url = page.finalURL = site + "page/" + std::to_string(index);
        page.statusCode = 200;
        page.contentType = "text/html";
        std::vector<ResourceReference> references;
        for (std::int64_t position = 0; position < 100; ++position)
            references.push_back(
                {.url = site + "img/" + std::to_string((index * 31 + position) % pool),
                 .kind = ResourceReference::Kind::image,
                 .element = "img",
                 .attribute = "src"});
        page.resourceReferences = std::move(references);
        pages.push_back(std::move(page));
    }
    ResourceCheckReport report;
    for (std::int64_t image = 0; image < pool; ++image) {
        ResourceCheck check;
        check.url = site + "img/" + std::to_string(image);
        check.kinds = {ResourceReference::Kind::image};
        check.outcome =
            image % 10 == 0 ? ResourceCheckOutcome::httpError : ResourceCheckOutcome::ok;
        check.statusCode = image % 10 == 0 ? 404 : 200;
        if (image % 7 == 0) {
            check.redirects = std::vector{
                RedirectHop{.url = check.url, .statusCode = 301, .target = check.url + "/"}};
            check.finalURL = check.url + "/";
        }
        report.results.push_back(std::move(check));
    }
    CrawlFacts facts;
    facts.resourceChecks = std::move(report);
    const auto start = *URL::parse(site);
    const AnalyzerConfiguration configuration;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            checkSubresources(pages, start, CrawlScope::host, facts, configuration));
    state.SetItemsProcessed(state.iterations() * pageCount);
}
BENCHMARK(BM_Subresources)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One https page whose references all point at plain-http URLs, a hundred
// references per URL.
void BM_MixedContentHostilePage(benchmark::State& state) {
    PageSnapshot page;
    page.url = page.finalURL = site;
    page.statusCode = 200;
    page.contentType = "text/html";
    std::vector<ResourceReference> references;
    for (std::int64_t index = 0; index < state.range(0); ++index)
        references.push_back({.url = "http://cdn.example/" + std::to_string(index / 100) + ".png",
                              .kind = index % 2 == 0 ? ResourceReference::Kind::image
                                                     : ResourceReference::Kind::script,
                              .element = index % 2 == 0 ? "img" : "script",
                              .attribute = "src"});
    page.resourceReferences = std::move(references);
    const AnalyzerConfiguration configuration;
    for (auto _ : state)
        benchmark::DoNotOptimize(checkMixedContent(page, configuration));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MixedContentHostilePage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
