// Throughput of the HTML tokenizer and of the full extraction (decoding,
// tokenizing and every reader) on real pages: the HTML documentation of
// Debian's python3.11-doc. Gumbo, a conformant HTML5 parser, parses the same
// corpus in the same run as a yardstick; the run ends with the ratios.
//
//     build/Benchmarks/HTMLBenchmark [--corpus=DIR] [benchmark options]

#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <Benchmarks/HTMLCorpus.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gumbo.h>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace vantorel;

using benchmarks::CorpusPage;

std::vector<CorpusPage>& corpus() {
    static std::vector<CorpusPage> pages;
    return pages;
}

std::int64_t corpusBytes() {
    return benchmarks::corpusBytes(corpus());
}

bool loadCorpus(const std::filesystem::path& directory) {
    return benchmarks::loadHTMLCorpus(directory, "https://docs.python.org/3.11/", corpus()) > 0;
}

void BM_Tokenizer(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t tokens = 0;
        for (const auto& page : corpus()) {
            HTMLTokenizer tokenizer(page.body);
            while (auto token = tokenizer.next()) {
                benchmark::DoNotOptimize(*token);
                ++tokens;
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

void BM_FullExtraction(benchmark::State& state) {
    const std::optional<std::string> contentType = "text/html; charset=utf-8";
    for (auto _ : state) {
        for (const auto& page : corpus()) {
            const std::string text = HTMLExtractor::decodeText(page.body, contentType);
            auto extract = HTMLExtractor::extract(text, page.url);
            benchmark::DoNotOptimize(extract);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

void BM_GumboParse(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& page : corpus()) {
            GumboOutput* output =
                gumbo_parse_with_options(&kGumboDefaultOptions, page.body.data(), page.body.size());
            benchmark::DoNotOptimize(output->root);
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

BENCHMARK(BM_Tokenizer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullExtraction)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GumboParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Prints as the console reporter does and keeps each benchmark's bytes per
// second for the summary.
class ThroughputReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const auto counter = run.counters.find("bytes_per_second");
            if (counter != run.counters.end() && run.run_type == Run::RT_Iteration)
                m_bytesPerSecond[run.run_name.function_name] = counter->second.value;
        }
    }

    void printSummary() const {
        const auto mb = [&](const char* name) {
            const auto found = m_bytesPerSecond.find(name);
            return found == m_bytesPerSecond.end() ? 0.0 : found->second / 1e6;
        };
        const double tokenizer = mb("BM_Tokenizer");
        const double extraction = mb("BM_FullExtraction");
        const double gumbo = mb("BM_GumboParse");
        std::printf("\nCorpus: %zu pages, %.1f MB\n", corpus().size(), corpusBytes() / 1e6);
        std::printf("Tokenizer:        %8.1f MB/s\n", tokenizer);
        std::printf("Full extraction:  %8.1f MB/s\n", extraction);
        std::printf("Gumbo parse:      %8.1f MB/s\n", gumbo);
        if (gumbo > 0) {
            std::printf("Tokenizer / Gumbo parse:       %.2f\n", tokenizer / gumbo);
            std::printf("Full extraction / Gumbo parse: %.2f\n", extraction / gumbo);
        }
    }

private:
    std::map<std::string, double> m_bytesPerSecond;
};

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path directory = "/usr/share/doc/python3.11/html";
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            directory = argv[i] + 9;
        else
            arguments.push_back(argv[i]);
    }
    if (!loadCorpus(directory)) {
        std::cerr << "No HTML pages under " << directory
                  << " (scripts/bootstrap installs python3.11-doc)\n";
        return 1;
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
