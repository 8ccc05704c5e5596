// Throughput of the HTML tokenizer and of the full extraction (decoding,
// tokenizing and every reader) on real pages: the HTML documentation of
// Debian's python3.11-doc. Gumbo, a conformant HTML5 parser, parses the same
// corpus in the same run as a yardstick; the run ends with the ratios.
//
//     build/Benchmarks/HTMLBenchmark [--corpus=DIR] [benchmark options]
//
// With --write-extracts=OUT it benchmarks nothing: it writes the JSON form of
// every page's extract (as the snapshot of a served page, with default and
// with tight limits) below OUT, one file per page, so two builds' extracts
// can be compared byte for byte (Benchmarks/compare-extracts does).
//
//     build/Benchmarks/HTMLBenchmark --corpus=DIR --corpus-url=URL --write-extracts=OUT
//
// With --rounds=N it runs no benchmark either: N rounds of one pass each of
// the tokenizer, the extraction and Gumbo, side by side (see runRounds).

#include <Tests/Support/ExtractedPage.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCrawler/HTML/HTMLExtractor.h>
#include <VantorelCrawler/HTML/HTMLTokenizer.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <Benchmarks/HTMLCorpus.h>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gumbo.h>
#include <iostream>
#include <map>
#include <string>
#include <time.h>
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

bool loadCorpus(const std::filesystem::path& directory, const std::string& baseURL) {
    return benchmarks::loadHTMLCorpus(directory, baseURL, corpus()) > 0;
}

// Small enough that the documentation pages reach every cap.
HTMLExtractor::Limits tightLimits() {
    return HTMLExtractor::Limits{.links = 7,
                                 .images = 2,
                                 .headings = 3,
                                 .jsonLD = 1,
                                 .hreflang = 1,
                                 .canonicals = 1,
                                 .robotsMeta = 1,
                                 .socialTags = 1,
                                 .resources = 2,
                                 .navigation = 1,
                                 .structuredDataVisibility = true};
}

// The served page's content type as nginx sends it (no charset), so the
// charset is read from the document as in a crawl.
std::string extractJSON(const CorpusPage& page, const HTMLExtractor::Limits& limits) {
    const std::string text = HTMLExtractor::decodeText(page.body, std::string("text/html"));
    const HTMLExtractor::Extract extract = HTMLExtractor::extract(text, page.url, limits);
    Json json = testing::servedPageSnapshot(extract, page.url).toJSON();
    // The one extract field a served snapshot has no place for.
    json["upgradesInsecureRequests"] = extract.upgradesInsecureRequests;
    return writeJSON(json, {.pretty = true});
}

int writeExtracts(const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    for (const auto& page : corpus()) {
        // The page's path below the corpus URL names its file.
        std::string name = page.url.absoluteString();
        for (char& c : name) {
            if (c == '/' || c == ':')
                c = '_';
        }
        std::ofstream file(out / (name + ".json"), std::ios::binary);
        file << extractJSON(page, {}) << "\n" << extractJSON(page, tightLimits()) << "\n";
        if (!file) {
            std::cerr << "Could not write " << (out / name) << "\n";
            return 1;
        }
    }
    std::printf("Wrote the extracts of %zu pages to %s\n", corpus().size(), out.c_str());
    return 0;
}

// As the extractor reads tokens: views, each handled before the next.
// One pass over the corpus each.
void tokenizeCorpus() {
    std::size_t tokens = 0;
    for (const auto& page : corpus()) {
        HTMLTokenizer tokenizer(page.body);
        while (auto token = tokenizer.nextView()) {
            benchmark::DoNotOptimize(*token);
            ++tokens;
        }
    }
    benchmark::DoNotOptimize(tokens);
}

void extractCorpus() {
    const std::optional<std::string> contentType = "text/html; charset=utf-8";
    for (const auto& page : corpus()) {
        const std::string text = HTMLExtractor::decodeText(page.body, contentType);
        auto extract = HTMLExtractor::extract(text, page.url);
        benchmark::DoNotOptimize(extract);
    }
}

void parseCorpusWithGumbo() {
    for (const auto& page : corpus()) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.body.data(), page.body.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
}

void BM_Tokenizer(benchmark::State& state) {
    for (auto _ : state)
        tokenizeCorpus();
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

void BM_FullExtraction(benchmark::State& state) {
    for (auto _ : state)
        extractCorpus();
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

void BM_GumboParse(benchmark::State& state) {
    for (auto _ : state)
        parseCorpusWithGumbo();
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}

double threadCPUSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// On a shared machine the load changes between benchmarks that run seconds
// apart. Rounds put the three passes side by side, each round in another
// order, and time each pass by the thread's CPU time; the ratios of every
// round and their medians are printed.
int runRounds(int rounds) {
    using Pass = void (*)();
    const std::array<Pass, 3> passes{tokenizeCorpus, extractCorpus, parseCorpusWithGumbo};
    std::vector<double> tokenizerRatios;
    std::vector<double> extractionRatios;
    std::printf("%5s %12s %12s %12s %12s %12s\n", "round", "tokenizer s", "extraction s", "Gumbo s",
                "tok / Gumbo", "ext / Gumbo");
    for (int round = 0; round < rounds; ++round) {
        std::array<double, 3> seconds{};
        for (std::size_t step = 0; step < passes.size(); ++step) {
            const std::size_t which = (step + static_cast<std::size_t>(round)) % passes.size();
            const double started = threadCPUSeconds();
            passes[which]();
            seconds[which] = threadCPUSeconds() - started;
        }
        tokenizerRatios.push_back(seconds[2] / seconds[0]);
        extractionRatios.push_back(seconds[2] / seconds[1]);
        std::printf("%5d %12.3f %12.3f %12.3f %12.2f %12.2f\n", round + 1, seconds[0], seconds[1],
                    seconds[2], tokenizerRatios.back(), extractionRatios.back());
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    std::printf("\nCorpus: %zu pages, %.1f MB\n", corpus().size(), corpusBytes() / 1e6);
    std::printf("Median of %d rounds: tokenizer / Gumbo parse %.2f, full extraction / Gumbo parse "
                "%.2f\n",
                rounds, median(tokenizerRatios), median(extractionRatios));
    return 0;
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
    std::string baseURL = "https://docs.python.org/3.11/";
    std::optional<std::filesystem::path> extractsFolder;
    int rounds = 0;
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            directory = argv[i] + 9;
        else if (std::strncmp(argv[i], "--corpus-url=", 13) == 0)
            baseURL = argv[i] + 13;
        else if (std::strncmp(argv[i], "--write-extracts=", 17) == 0)
            extractsFolder = argv[i] + 17;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            arguments.push_back(argv[i]);
    }
    if (!loadCorpus(directory, baseURL)) {
        std::cerr << "No HTML pages under " << directory
                  << " (scripts/bootstrap benchmarks installs python3.11-doc)\n";
        return 1;
    }
    if (extractsFolder)
        return writeExtracts(*extractsFolder);
    if (rounds > 0)
        return runRounds(rounds);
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
