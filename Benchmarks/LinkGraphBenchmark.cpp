#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <Benchmarks/SyntheticSite.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The synthetic site of SyntheticSite.h with state.range(0) pages. Time per
// link should not grow with the number of pages.
namespace {

using synthetic_site::linksPerPage;
using synthetic_site::pageURL;
using vantorel::InternalLinkGraph;
using vantorel::PageSnapshot;

std::shared_ptr<const std::vector<PageSnapshot>> syntheticSite(std::int64_t pageCount) {
    return std::make_shared<const std::vector<PageSnapshot>>(synthetic_site::pages(pageCount));
}

const vantorel::URL& startURL() {
    static const vantorel::URL url = *vantorel::URL::parse("https://example.com/");
    return url;
}

// Building includes the breadth-first walk of click depths.
void linkGraphBuild(benchmark::State& state) {
    const auto pages = syntheticSite(state.range(0));
    for (auto _ : state) {
        const InternalLinkGraph graph(pages, startURL(), vantorel::CrawlScope::host, {}, false);
        benchmark::DoNotOptimize(graph.maxClickDepth());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * linksPerPage);
}
BENCHMARK(linkGraphBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the site analysis and the pages table ask of every page.
void linkGraphPageQueries(benchmark::State& state) {
    const auto pages = syntheticSite(state.range(0));
    const InternalLinkGraph graph(pages, startURL(), vantorel::CrawlScope::host, {}, false);
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const auto& page : *pages) {
            total += graph.clickDepth(page.url).value_or(-1);
            const auto inbound = graph.inbound(page.url);
            total += inbound.linkCount();
            total += static_cast<std::int64_t>(inbound.followedSourcePages().size());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pages->size()));
}
BENCHMARK(linkGraphPageQueries)->Arg(10000)->Unit(benchmark::kMillisecond);

// The evidence of one well-linked page: every occurrence with its texts.
void linkGraphOccurrences(benchmark::State& state) {
    const auto pages = syntheticSite(state.range(0));
    const InternalLinkGraph graph(pages, startURL(), vantorel::CrawlScope::host, {}, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(graph.inbound(pageURL(1)).occurrences());
}
BENCHMARK(linkGraphOccurrences)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
