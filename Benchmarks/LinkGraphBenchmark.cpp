#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A synthetic site of state.range(0) pages with 100 links each: a chain from
// the home page so that click depths run deep, the rest spread over the site
// by a fixed pseudo-random sequence, a few external and nofollow links, and
// one page in fifty reached through a redirect. Time per link should not
// grow with the number of pages.
namespace {

using vantorel::InternalLinkGraph;
using vantorel::PageSnapshot;

constexpr std::int64_t linksPerPage = 100;

std::string pageURL(std::int64_t index) {
    return index == 0 ? "https://example.com/"
                      : "https://example.com/page/" + std::to_string(index);
}

std::shared_ptr<const std::vector<PageSnapshot>> syntheticSite(std::int64_t pageCount) {
    std::vector<PageSnapshot> pages;
    pages.reserve(static_cast<std::size_t>(pageCount + pageCount / 50));
    std::uint64_t random = 0x9E3779B97F4A7C15u;
    const auto next = [&random] {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        return random;
    };
    for (std::int64_t index = 0; index < pageCount; ++index) {
        PageSnapshot page;
        page.url = page.finalURL = pageURL(index);
        page.statusCode = 200;
        page.contentType = "text/html";
        page.links.reserve(linksPerPage);
        for (std::int64_t position = 0; position < linksPerPage; ++position) {
            PageSnapshot::Link link;
            if (position == 0) {
                link.href = pageURL((index + 1) % pageCount);
            } else if (position % 25 == 0) {
                link.href = "https://other.example/" + std::to_string(next() % 1000);
            } else if (position % 40 == 0) {
                link.href =
                    "https://example.com/moved/" + std::to_string(next() % (pageCount / 50 + 1));
            } else {
                link.href = pageURL(
                    static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(pageCount)));
                link.nofollow = position % 33 == 0;
            }
            link.anchorText = "Link " + std::to_string(position);
            page.links.push_back(std::move(link));
        }
        pages.push_back(std::move(page));
    }
    for (std::int64_t moved = 0; moved <= pageCount / 50; ++moved) {
        PageSnapshot page;
        page.url = "https://example.com/moved/" + std::to_string(moved);
        page.finalURL = pageURL(moved * 50 % pageCount);
        page.statusCode = 200;
        page.contentType = "text/html";
        page.redirects.push_back({.url = page.url, .statusCode = 301, .target = page.finalURL});
        pages.push_back(std::move(page));
    }
    return std::make_shared<const std::vector<PageSnapshot>>(std::move(pages));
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
