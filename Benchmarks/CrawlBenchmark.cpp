// A whole crawl through the real libcurl transport of the site at
// $VANTOREL_CRAWL_BENCHMARK_URL, at concurrency 4 and 16. Benchmarks/
// run-crawl-benchmark serves a few thousand documentation pages with nginx
// on 127.0.0.1, runs each width in its own process (so the peak memory is
// that width's) and puts wget beside it.

#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace vantorel;

void BM_Crawl(benchmark::State& state) {
    const char* start = std::getenv("VANTOREL_CRAWL_BENCHMARK_URL");
    const std::optional<URL> startURL = start ? URL::parse(start) : std::nullopt;
    if (!startURL) {
        state.SkipWithError(
            "set VANTOREL_CRAWL_BENCHMARK_URL (Benchmarks/run-crawl-benchmark does)");
        return;
    }
    CrawlConfiguration configuration;
    configuration.concurrency = state.range(0);
    configuration.maxPages = 10'000;
    const Crawler crawler(configuration, std::make_shared<CurlTransport>(120.0));

    std::size_t pages = 0;
    for (auto _ : state) {
        const CrawlResult result = crawler.crawl(*startURL, nullptr, {});
        pages = result.pages.size();
        benchmark::DoNotOptimize(result);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_Crawl)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
