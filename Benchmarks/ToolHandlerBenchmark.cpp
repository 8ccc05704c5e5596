#include "SyntheticSite.h"

#include <VantorelCore/Support/Clock.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelEngine/Tools/LinkGraphCache.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The tools an agent calls over and over on one finished scan of 10,000
// pages with 100 links each: get_scan_summary and inspect_page, with the
// scan's link graph built from its stored pages (a cache miss) and taken
// from the cache; and get_seo_issues paging through 100,000 findings.
namespace {

using namespace vantorel;

constexpr std::int64_t pageCount = 10'000;

struct StoredSite {
    std::filesystem::path folder;
    std::shared_ptr<ScanStore> store;
    std::unique_ptr<ScanEngine> engine;
    std::unique_ptr<VantorelToolHandler> handler;
    std::string scanID;

    StoredSite() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantorel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        auto next = std::make_shared<std::atomic<int>>(0);
        store = std::make_shared<ScanStore>(
            (folder / "Scans.sqlite").string(), std::make_shared<SystemClock>(),
            [next] { return "bench-" + Text::integerText(++*next); });
        const auto pages = synthetic_site::pages(pageCount);
        std::vector<Finding> findings;
        for (const auto& page : pages) {
            for (const IssueCode code :
                 {IssueCode::titleMissing, IssueCode::h1Missing, IssueCode::descriptionMissing,
                  IssueCode::canonicalMissing, IssueCode::socialMetadataMissing,
                  IssueCode::imageAltMissing, IssueCode::headingLevelSkipped,
                  IssueCode::titleTooLong, IssueCode::h1Multiple, IssueCode::descriptionTooLong})
                findings.push_back(Finding::make(code, page.url, "", "A finding on this page."));
        }
        const Project project = store->project(synthetic_site::pageURL(0));
        scanID =
            store->createScan(project.id, project.startURL, CrawlScope::host, pageCount, false).id;
        store->saveResults(scanID, ScanStatus::completed, "completed", pages, {}, findings,
                           std::nullopt);
        ScanDefaults defaults;
        defaults.renderJavaScript = false;
        engine = std::make_unique<ScanEngine>(store, std::make_shared<CurlTransport>(120.0),
                                              defaults, SiteAnalyzer(), nullptr, 2);
        handler = std::make_unique<VantorelToolHandler>(
            std::shared_ptr<ScanEngine>(engine.get(), [](ScanEngine*) {}));
    }
    ~StoredSite() {
        handler.reset();
        engine.reset();
        store.reset();
        std::filesystem::remove_all(folder);
    }
};

StoredSite& site() {
    static StoredSite stored;
    return stored;
}

// Fills the cache with other scans' graphs, so the next call builds its own.
void evictGraph() {
    const InternalLinkGraph empty(std::vector<PageSnapshot>{},
                                  *URL::parse(synthetic_site::pageURL(0)), CrawlScope::host, {},
                                  false);
    for (std::size_t i = 0; i < LinkGraphCache::capacity; ++i)
        LinkGraphCache::shared().insert(empty, "other-" + Text::integerText(std::int64_t(i)));
}

void run(benchmark::State& state, const std::string& tool, const JSONValue::Object& arguments,
         bool cached) {
    auto& stored = site();
    if (cached)
        stored.handler->callTool(tool, arguments, {});
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            evictGraph();
            state.ResumeTiming();
        }
        const MCPToolResult result = stored.handler->callTool(tool, arguments, {});
        if (result.isError)
            state.SkipWithError(result.structured.jsonText().c_str());
        benchmark::DoNotOptimize(result);
    }
}

void toolsScanSummaryUncached(benchmark::State& state) {
    run(state, "get_scan_summary", {{"scan_id", site().scanID}}, false);
}
BENCHMARK(toolsScanSummaryUncached)->Unit(benchmark::kMillisecond)->Iterations(5);

void toolsScanSummaryCached(benchmark::State& state) {
    run(state, "get_scan_summary", {{"scan_id", site().scanID}}, true);
}
BENCHMARK(toolsScanSummaryCached)->Unit(benchmark::kMillisecond);

void toolsInspectPageUncached(benchmark::State& state) {
    run(state, "inspect_page", {{"scan_id", site().scanID}, {"url", synthetic_site::pageURL(7)}},
        false);
}
BENCHMARK(toolsInspectPageUncached)->Unit(benchmark::kMillisecond)->Iterations(5);

void toolsInspectPageCached(benchmark::State& state) {
    run(state, "inspect_page", {{"scan_id", site().scanID}, {"url", synthetic_site::pageURL(7)}},
        true);
}
BENCHMARK(toolsInspectPageCached)->Unit(benchmark::kMillisecond);

void toolsSEOIssuesPage(benchmark::State& state) {
    run(state, "get_seo_issues", {{"scan_id", site().scanID}, {"limit", 500}}, true);
}
BENCHMARK(toolsSEOIssuesPage)->Unit(benchmark::kMillisecond);

} // namespace
