// A whole scan through the scan engine (crawl through the real libcurl
// transport, analysis, one save into a fresh SQLite file) of the site at
// $VANTOREL_CRAWL_BENCHMARK_URL, at concurrency 4 and 16. Benchmarks/
// run-crawl-benchmark serves a few thousand documentation pages with nginx
// on 127.0.0.1, runs each width in its own process (so the peak memory is
// that width's) and puts the bare crawl and wget beside it. The progress is
// polled as the application polls it, which also splits the time by phase.

#include "ScanPhases.h"

#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelEngine/Engine/ScanEngine.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

using namespace vantorel;
using Clock = std::chrono::steady_clock;

void BM_Scan(benchmark::State& state) {
    const char* start = std::getenv("VANTOREL_CRAWL_BENCHMARK_URL");
    const std::optional<URL> startURL = start ? URL::parse(start) : std::nullopt;
    if (!startURL) {
        state.SkipWithError(
            "set VANTOREL_CRAWL_BENCHMARK_URL (Benchmarks/run-crawl-benchmark does)");
        return;
    }
    std::string folderTemplate =
        (std::filesystem::temp_directory_path() / "vantorel-scan-benchmark-XXXXXX").string();
    if (!mkdtemp(folderTemplate.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = folderTemplate;

    ScanDefaults defaults;
    defaults.maxPages = 10'000;
    defaults.renderJavaScript = false;
    defaults.crawl.concurrency = state.range(0);

    std::int64_t pages = 0;
    std::int64_t findings = 0;
    double crawling = 0, analyzing = 0, saving = 0;
    std::int64_t run = 0;
    for (auto _ : state) {
        auto ids = std::make_shared<std::atomic<std::int64_t>>(0);
        auto store = std::make_shared<ScanStore>(
            (folder / ("Scans-" + std::to_string(++run) + ".sqlite")).string(),
            std::make_shared<SystemClock>(), [ids] { return "id-" + std::to_string(++*ids); });
        ScanEngine engine(store, std::make_shared<CurlTransport>(120.0), defaults, SiteAnalyzer(),
                          nullptr, 2);

        const auto began = Clock::now();
        const std::string id = engine.start(ScanRequest{*startURL, {}, {}, {}}).record.id;
        const ScanPhases phases = ScanPhases::waitFor(engine, id, began);
        crawling = phases.crawlSeconds;
        analyzing = phases.analysisSeconds;
        saving = phases.saveSeconds;

        state.PauseTiming();
        const ScanRecord record = store->scan(id);
        pages = record.summary ? record.summary->pagesAnalyzed : 0;
        findings = static_cast<std::int64_t>(store->allFindings(id).size());
        state.ResumeTiming();
        // Reported after the timing resumes: a benchmark that has failed
        // may not resume it (the library aborts).
        if (record.status != ScanStatus::completed) {
            state.SkipWithError(record.error.value_or("the scan did not complete").c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["crawl_seconds"] = crawling;
    state.counters["analysis_seconds"] = analyzing;
    state.counters["save_seconds"] = saving;
    state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_Scan)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
