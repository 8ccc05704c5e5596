// The site analysis of a synthetic scan of 10,000 pages with 100 links each,
// with the time and the peak heap of each run (counted by this program's
// operator new): the whole SiteAnalyzer::analyze, on one thread and with its
// page step on as many workers as the machine has cores, the link-graph group
// alone, and the graph built from a copy of the pages or reading them in
// place. Beside them, as yardsticks, the page analyzer alone on every page
// (the analysis without its site checks) on one thread and on the workers,
// and the graph build. The worst case of the duplicate checks, every page
// with one title, runs too. The run ends with the ratios.
//
// With VANTOREL_SCALE_DATABASE naming a database the scale benchmark kept
// (run-scale-benchmark --databases), its newest scan is analysed again as
// well: the whole analysis and the page step alone, both on the workers,
// and the site checks as the time between them. With --write-findings=FILE
// it benchmarks nothing: it writes that scan's report (every finding in
// order, then the JavaScript summary, one JSON text a line), analysed on one
// thread and on the workers, so two builds' reports can be compared byte for
// byte.
//
//     build/Benchmarks/SiteAnalysisBenchmark [benchmark options]
//     VANTOREL_SCALE_DATABASE=… build/Benchmarks/SiteAnalysisBenchmark --write-findings=FILE

#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelStore/Store/ScanStore.h>

#include <Benchmarks/HeapAccounting.h>
#include <Benchmarks/RatioReporter.h>
#include <Benchmarks/SyntheticSite.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vantorel;
using heap_accounting::PeakHeap;
using heap_accounting::reportPeak;

constexpr std::int64_t pageCount = 10'000;
using synthetic_site::linksPerPage;

// The link structure of SyntheticSite.h, with nofollow links to three
// account pages as a site template makes them; one page in a hundred
// answers 404, the last link of every page is an e-mail protection link,
// titles and visible text repeat in small groups, half the pages name
// themselves as canonical, and one sitemap lists every page.
struct Scan {
    std::shared_ptr<const std::vector<PageSnapshot>> pages;
    CrawlFacts facts;
};

Scan syntheticScan(std::int64_t count) {
    std::vector<PageSnapshot> pages =
        synthetic_site::pages(count, synthetic_site::Nofollow::accountPages);
    std::vector<std::string> listed;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        PageSnapshot& page = pages[index];
        const auto number = static_cast<std::int64_t>(index);
        page.title = "Page " + std::to_string(number / 3);
        if (!page.redirects.empty())
            continue;
        listed.push_back(page.url);
        if (number % 100 == 99)
            page.statusCode = 404;
        page.metaDescription = "About page " + std::to_string(number / 4) + " of the site.";
        page.contentHash = "hash-" + std::to_string(number % 20 == 0 ? 0 : number);
        page.textLength = 1200;
        if (number % 2 == 0)
            page.canonicalLinks = std::vector<CanonicalLink>{CanonicalLink{.href = page.url}};
        page.links.back().href = "https://example.com/cdn-cgi/l/email-protection";
    }

    Scan scan{std::make_shared<const std::vector<PageSnapshot>>(std::move(pages)), {}};
    SitemapFact sitemap;
    sitemap.url = "https://example.com/sitemap.xml";
    sitemap.statusCode = 200;
    sitemap.format = SitemapFact::Format::xmlURLSet;
    sitemap.urls = std::move(listed);
    sitemap.entryCount = static_cast<std::int64_t>(sitemap.urls.size());
    scan.facts.sitemaps = {std::move(sitemap)};
    scan.facts.crawlStoppedEarly = false;
    return scan;
}

const Scan& scan() {
    static const Scan value = syntheticScan(pageCount);
    return value;
}

const URL& startURL() {
    static const URL url = *URL::parse("https://example.com/");
    return url;
}

const SiteAnalyzer& analyzer() {
    static const SiteAnalyzer value = [] {
        AnalyzerConfiguration configuration;
        configuration.referenceDate = Date{};
        return SiteAnalyzer(PageAnalyzer(configuration));
    }();
    return value;
}

// Runs `body` once per iteration and reports the largest peak heap.
template <typename Body>
void measured(benchmark::State& state, Body body) {
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        body();
        peak = std::max(peak, heap.bytes());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scan().pages->size()));
    reportPeak(state, peak);
}

void BM_SiteAnalysis(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        const auto report =
            analyzer().analyze(*input.pages, startURL(), CrawlScope::host, input.facts);
        benchmark::DoNotOptimize(report.findings.data());
    });
}

std::size_t workers() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void BM_SiteAnalysisOnWorkers(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        const auto report =
            analyzer().analyze(*input.pages, startURL(), CrawlScope::host, input.facts, workers());
        benchmark::DoNotOptimize(report.findings.data());
    });
}

void BM_PageStepOnWorkers(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        const auto findings = analyzer().analyzePages(*input.pages, {}, workers());
        benchmark::DoNotOptimize(findings.data());
    });
}

void BM_PageAnalysisOnly(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        std::vector<Finding> findings;
        for (const auto& page : *input.pages) {
            for (auto& finding : analyzer().pageAnalyzer.analyze(page))
                findings.push_back(std::move(finding));
        }
        benchmark::DoNotOptimize(findings.data());
    });
}

void BM_LinkGraphGroup(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        const auto findings =
            analyzer().checkLinkGraph(*input.pages, startURL(), CrawlScope::host, input.facts);
        benchmark::DoNotOptimize(findings.data());
    });
}

void BM_LinkGraphBuildCopying(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        const InternalLinkGraph graph(*input.pages, startURL(), CrawlScope::host,
                                      input.facts.sitemaps, false);
        benchmark::DoNotOptimize(graph.maxClickDepth());
    });
}

void BM_LinkGraphBuildBorrowing(benchmark::State& state) {
    const auto& input = scan();
    measured(state, [&] {
        const InternalLinkGraph graph = InternalLinkGraph::borrowing(
            *input.pages, startURL(), CrawlScope::host, input.facts.sitemaps, false);
        benchmark::DoNotOptimize(graph.maxClickDepth());
    });
}

// Every page with one title: each finding copies only the few other URLs it
// shows, so this stays linear.
void BM_DuplicateTitlesOneTitle(benchmark::State& state) {
    static const std::vector<PageSnapshot> pages = [] {
        std::vector<PageSnapshot> result;
        for (std::int64_t index = 0; index < pageCount; ++index) {
            PageSnapshot page;
            page.url = page.finalURL = synthetic_site::pageURL(index);
            page.statusCode = 200;
            page.contentType = "text/html";
            page.title = "Welcome";
            result.push_back(std::move(page));
        }
        return result;
    }();
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const auto findings = analyzer().checkDuplicates(
            pages, &PageSnapshot::title, IssueCode::titleDuplicate, "title", "title", "Title");
        benchmark::DoNotOptimize(findings.data());
        peak = std::max(peak, heap.bytes());
    }
    state.SetItemsProcessed(state.iterations() * pageCount);
    reportPeak(state, peak);
}

// The newest scan of the scale benchmark's database, as the engine analysed it.
struct StoredScan {
    std::vector<PageSnapshot> pages;
    CrawlFacts facts;
    std::optional<URL> startURL;
    CrawlScope scope = CrawlScope::host;
};

const StoredScan* storedScan() {
    static const std::unique_ptr<StoredScan> value = []() -> std::unique_ptr<StoredScan> {
        const char* database = std::getenv("VANTOREL_SCALE_DATABASE");
        if (!database || !*database)
            return nullptr;
        ScanStore store(database, std::make_shared<SystemClock>(), [] { return std::string(); });
        const ScanRecord record = store.scans(std::nullopt, std::nullopt, 1).at(0);
        auto scan = std::make_unique<StoredScan>();
        scan->pages = store.pages(record.id);
        scan->facts = store.facts(record.id);
        scan->startURL = URL::parse(record.startURL);
        scan->scope = record.scope;
        return scan;
    }();
    return value.get();
}

// The analysis of the stored scan on the workers; the page step's share is
// timed on its own in the same iteration, and the time reported is what
// the site checks took besides it.
void BM_StoredScanSiteChecks(benchmark::State& state) {
    const StoredScan* input = storedScan();
    if (!input) {
        state.SkipWithError("VANTOREL_SCALE_DATABASE names no scale database");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    double pageStep = 0, whole = 0;
    for (auto _ : state) {
        auto began = Clock::now();
        const auto pageFindings = analyzer().analyzePages(input->pages, {}, workers());
        benchmark::DoNotOptimize(pageFindings.data());
        const double step = seconds(began);
        began = Clock::now();
        const auto report = analyzer().analyze(input->pages, *input->startURL, input->scope,
                                               input->facts, workers());
        benchmark::DoNotOptimize(report.findings.data());
        const double all = seconds(began);
        pageStep += step;
        whole += all;
        state.SetIterationTime(std::max(0.0, all - step));
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["pages"] = static_cast<double>(input->pages.size());
    state.counters["page_step_ms"] = pageStep * 1000 / iterations;
    state.counters["analysis_ms"] = whole * 1000 / iterations;
}

BENCHMARK(BM_SiteAnalysis)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SiteAnalysisOnWorkers)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PageAnalysisOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PageStepOnWorkers)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LinkGraphGroup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LinkGraphBuildCopying)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LinkGraphBuildBorrowing)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DuplicateTitlesOneTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoredScanSiteChecks)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void printSummary(const RatioReporter& reporter) {
    std::printf("\nA scan of %lld pages with %lld links each\n", static_cast<long long>(pageCount),
                static_cast<long long>(linksPerPage));
    reporter.line("Site analysis", "BM_SiteAnalysis", "page checks alone", "BM_PageAnalysisOnly");
    std::printf("On %zu workers:\n", workers());
    reporter.line("Site analysis", "BM_SiteAnalysisOnWorkers", "on one thread", "BM_SiteAnalysis");
    reporter.line("Page checks", "BM_PageStepOnWorkers", "on one thread", "BM_PageAnalysisOnly");
    reporter.line("Link graph group", "BM_LinkGraphGroup", "the graph build",
                  "BM_LinkGraphBuildCopying");
    reporter.line("Graph from a copy", "BM_LinkGraphBuildCopying", "borrowing the pages",
                  "BM_LinkGraphBuildBorrowing");
}

// The stored scan's report at one width and at the machine's, one JSON text
// a line; fails when the two differ.
int writeFindings(const char* path) {
    const StoredScan* input = storedScan();
    if (!input) {
        std::fprintf(stderr, "VANTOREL_SCALE_DATABASE names no scale database\n");
        return 1;
    }
    const auto reportText = [&](std::size_t width) {
        const auto report =
            analyzer().analyze(input->pages, *input->startURL, input->scope, input->facts, width);
        std::string text;
        for (const Finding& finding : report.findings)
            text += writeJSON(finding.toJSON()) + "\n";
        text += report.javaScriptDependency ? writeJSON(report.javaScriptDependency->toJSON())
                                            : std::string("null");
        return text + "\n";
    };
    const std::string serial = reportText(1);
    if (reportText(workers()) != serial) {
        std::fprintf(stderr, "the report on %zu workers differs from the one on one thread\n",
                     workers());
        return 1;
    }
    std::ofstream(path, std::ios::binary) << serial;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view option = "--write-findings=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(option))
            return writeFindings(argv[i] + option.size());
    }
    return runWithSummary(argc, argv, printSummary);
}
