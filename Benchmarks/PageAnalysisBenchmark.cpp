// Pages per second of the page analysis on real pages: the HTML
// documentation of Debian's python3.11-doc and postgresql-doc-15. The
// extraction alone (decoding and every reader) runs as the yardstick beside
// extraction plus the whole page analysis, in the same run; the run ends
// with both rates and the share of the time the analysis adds.
//
//     build/Benchmarks/PageAnalysisBenchmark [--corpus=DIR ...] [benchmark options]

#include <Tests/Support/ExtractedPage.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <Benchmarks/HTMLCorpus.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vantorel;

using benchmarks::CorpusPage;

// A folder of pages and where they are published.
struct Corpus {
    std::filesystem::path directory;
    std::string baseURL;
};

std::vector<CorpusPage>& corpus() {
    static std::vector<CorpusPage> pages;
    return pages;
}

std::int64_t corpusBytes() {
    return benchmarks::corpusBytes(corpus());
}

const std::optional<std::string> contentType = "text/html; charset=utf-8";

HTMLExtractor::Extract extracted(const CorpusPage& page) {
    return HTMLExtractor::extract(HTMLExtractor::decodeText(page.body, contentType), page.url);
}

void BM_Extraction(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& page : corpus()) {
            auto extract = extracted(page);
            benchmark::DoNotOptimize(extract);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus().size()));
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

void BM_ExtractionAndAnalysis(benchmark::State& state) {
    AnalyzerConfiguration configuration;
    configuration.referenceDate =
        Date{std::chrono::sys_days{std::chrono::year{2026} / std::chrono::January / 1}};
    const PageAnalyzer analyzer(configuration);
    std::size_t findings = 0;
    for (auto _ : state) {
        for (const auto& page : corpus()) {
            const PageSnapshot snapshot = testing::servedPageSnapshot(extracted(page), page.url);
            auto result = analyzer.analyze(snapshot);
            findings += result.size();
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(corpus().size()));
    state.SetBytesProcessed(state.iterations() * corpusBytes());
    state.counters["findings_per_page"] = benchmark::Counter(
        static_cast<double>(findings) /
        static_cast<double>(std::max<std::int64_t>(
            1, state.iterations() * static_cast<std::int64_t>(corpus().size()))));
}

BENCHMARK(BM_Extraction)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtractionAndAnalysis)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints as the console reporter does and keeps each benchmark's pages per
// second for the summary.
class PagesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto counter = run.counters.find("items_per_second");
            if (counter != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_pagesPerSecond[run.run_name.function_name] = counter->second.value;
        }
    }

    void printSummary() const {
        const auto rate = [&](const char* name) {
            const auto found = m_pagesPerSecond.find(name);
            return found == m_pagesPerSecond.end() ? 0.0 : found->second;
        };
        const double extraction = rate("BM_Extraction");
        const double analysed = rate("BM_ExtractionAndAnalysis");
        std::printf("\nCorpus: %zu pages, %.1f MB\n", corpus().size(), corpusBytes() / 1e6);
        std::printf("Extraction:              %9.1f pages/s\n", extraction);
        std::printf("Extraction and analysis: %9.1f pages/s\n", analysed);
        if (analysed > 0 && extraction > 0) {
            std::printf("Extraction and analysis / extraction: %.2f (analysis adds %.0f%% to "
                        "the time per page)\n",
                        analysed / extraction, (extraction / analysed - 1.0) * 100.0);
        }
    }

private:
    std::map<std::string, double> m_pagesPerSecond;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<Corpus> sources{
        {"/usr/share/doc/python3.11/html", "https://docs.python.org/3.11/"},
        {"/usr/share/doc/postgresql-doc-15/html", "https://www.postgresql.org/docs/15/"},
    };
    std::vector<Corpus> given;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            given.push_back({argv[i] + 9, "https://docs.example.org/"});
        else
            arguments.push_back(argv[i]);
    }
    if (!given.empty())
        sources = std::move(given);
    for (const auto& source : sources) {
        if (benchmarks::loadHTMLCorpus(source.directory, source.baseURL, corpus()) == 0) {
            std::cerr << "No HTML pages under " << source.directory
                      << " (scripts/bootstrap benchmarks installs python3.11-doc and "
                         "postgresql-doc-15)\n";
            return 1;
        }
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    PagesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
