#include <VantorelAnalysis/RenderedContent/JavaScriptDependencySummary.h>
#include <VantorelAnalysis/RenderedContent/JavaScriptRenderingChecks.h>
#include <VantorelAnalysis/RenderedContent/RenderedOnlyLinkTargets.h>
#include <VantorelAnalysis/RenderedContent/StructuredDataDiff.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// The served-versus-rendered page check on one hostile page, the JSON-LD
// difference on large blocks, and the two site steps over synthetic scans of
// state.range(0) pages. Time per link, byte or page should not grow with the
// count.
namespace {

using namespace vantorel;

const std::string site = "https://example.com/";

PageSnapshot renderedPage(std::string url) {
    PageSnapshot page;
    page.url = page.finalURL = std::move(url);
    page.statusCode = 200;
    page.contentType = "text/html";
    page.raw = PageSnapshot::RawHTML{};
    return page;
}

// A product list of `items` offers, with prices that differ by version.
std::string productList(std::int64_t items, std::int64_t priceOffset) {
    std::string text = R"({"@type":"ItemList","itemListElement":[)";
    for (std::int64_t item = 0; item < items; ++item) {
        if (item > 0)
            text += ',';
        text += R"({"@type":"Product","name":"Product )" + std::to_string(item) +
                R"(","offers":{"price":)" + std::to_string(item % 50 + priceOffset) + "}}";
    }
    return text + "]}";
}

// state.range(0) links, every other one only in the rendered document, and
// the extractor's 64 JSON-LD blocks of a hundred products in each version.
void BM_JavaScriptRenderingHostilePage(benchmark::State& state) {
    PageSnapshot page = renderedPage(site);
    page.raw->textLength = 40;
    page.textLength = 5000;
    for (std::int64_t index = 0; index < state.range(0); ++index) {
        PageSnapshot::Link link;
        link.href = site + "p/" + std::to_string(index);
        link.source = index % 2 == 0 ? LinkSource::rendered : LinkSource::both;
        page.links.push_back(std::move(link));
    }
    for (std::int64_t block = 0; block < 64; ++block) {
        page.raw->jsonLD.push_back(productList(100, 0));
        page.jsonLD.push_back(productList(100, block % 2));
    }
    const AnalyzerConfiguration configuration;
    for (auto _ : state)
        benchmark::DoNotOptimize(checkJavaScriptRendering(page, configuration));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JavaScriptRenderingHostilePage)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// One block of about state.range(0) bytes, nested as deep as the reader
// allows, against its changed twin.
void BM_StructuredDataDiffLargeBlock(benchmark::State& state) {
    const std::int64_t items = state.range(0) / 60;
    const std::string nesting(500, '[');
    const std::string closing(500, ']');
    const std::vector<std::string> raw{productList(items, 0), nesting + "1" + closing};
    const std::vector<std::string> rendered{productList(items, 1), nesting + "2" + closing};
    for (auto _ : state)
        benchmark::DoNotOptimize(StructuredDataDiff::differences(raw, rendered));
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(raw[0].size() + rendered[0].size()));
}
BENCHMARK(BM_StructuredDataDiffLargeBlock)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// Every page links to the next hundred; one link in four only after
// rendering, and one page in ten linked from nowhere else.
std::vector<PageSnapshot> linkedSite(std::int64_t pageCount) {
    std::vector<PageSnapshot> pages;
    pages.reserve(static_cast<std::size_t>(pageCount));
    for (std::int64_t index = 0; index < pageCount; ++index) {
        PageSnapshot page = renderedPage(site + "p/" + std::to_string(index));
        for (std::int64_t step = 1; step <= 100; ++step) {
            const std::int64_t target = (index + step) % pageCount;
            PageSnapshot::Link link;
            link.href = site + "p/" + std::to_string(target);
            link.source =
                target % 10 == 0 || step % 4 == 0 ? LinkSource::rendered : LinkSource::both;
            page.links.push_back(std::move(link));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

void BM_RenderedOnlyLinkTargets(benchmark::State& state) {
    const auto pages = linkedSite(state.range(0));
    const auto start = *URL::parse(site);
    const CrawlFacts facts;
    const AnalyzerConfiguration configuration;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            checkRenderedOnlyLinkTargets(pages, start, CrawlScope::host, facts, configuration));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderedOnlyLinkTargets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Pages under a hundred templates, one in three affected, with ten findings
// per page.
void BM_JavaScriptDependencySummary(benchmark::State& state) {
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    for (std::int64_t index = 0; index < state.range(0); ++index) {
        const std::string url =
            site + "t" + std::to_string(index % 100) + "/page-" + std::to_string(index);
        pages.push_back(renderedPage(url));
        for (std::int64_t finding = 0; finding < 10; ++finding) {
            const IssueCode code = finding == 0 && index % 3 == 0
                                       ? IssueCode::jsContentDependsOnJavaScript
                                       : IssueCode::titleTooLong;
            findings.push_back(Finding::make(code, url, "", "detail"));
        }
    }
    const auto start = *URL::parse(site);
    const AnalyzerConfiguration configuration;
    for (auto _ : state) {
        auto summary = makeJavaScriptDependency(pages, findings);
        benchmark::DoNotOptimize(checkSiteReliesOnJavaScript(summary, start, configuration));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_JavaScriptDependencySummary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
