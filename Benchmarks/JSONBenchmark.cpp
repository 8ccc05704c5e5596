#include "HeapAccounting.h"
#include "RatioReporter.h"

#include <VantorelCore/JSON/JSONText.h>

#include <benchmark/benchmark.h>
#include <string>

namespace {

using heap_accounting::PeakHeap;
using heap_accounting::reportPeak;

// Snapshot-sized documents are written with every saved page.
vantorel::Json makeDocument(int links) {
    vantorel::Json list = vantorel::Json::array();
    for (int i = 0; i < links; ++i)
        list.push_back(
            {{"href", "https://example.com/page/" + std::to_string(i)}, {"nofollow", false}});
    return {{"links", list}, {"url", "https://example.com/"}};
}

void writeStorageColumn(benchmark::State& state) {
    const auto document = makeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::writeJSON(document, {.escapeSlashes = true}));
}
BENCHMARK(writeStorageColumn)->Arg(100)->Arg(10000);

// A page's JSON-LD is outside input: reading an array of many small objects
// must grow with its length, not its square. Compare the time per object
// across the arguments, and against the library's own unchecked parse.
std::string objectArray(int objects) {
    std::string text = "[";
    for (int i = 0; i < objects; ++i)
        text += (i ? ",{\"@type\":\"Thing\",\"n\":" : "{\"@type\":\"Thing\",\"n\":") +
                std::to_string(i) + "}";
    return text + "]";
}

void parseUntrustedObjectArray(benchmark::State& state) {
    const std::string text = objectArray(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::parseUntrustedJSON(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parseUntrustedObjectArray)->Arg(1000)->Arg(100000);

void parseUncheckedObjectArray(benchmark::State& state) {
    const std::string text = objectArray(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::Json::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parseUncheckedObjectArray)->Arg(1000)->Arg(100000);

// One JSON-LD block of 100,000 small objects, as a hostile page may serve
// it: the depth-capped reader every caller uses, beside the library's own
// parse of the same text, which has no cap.
const std::string& jsonLDBlock() {
    static const std::string text = objectArray(100000);
    return text;
}

void BM_UntrustedJSONLDBlock(benchmark::State& state) {
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        benchmark::DoNotOptimize(vantorel::parseUntrustedJSON(jsonLDBlock()));
        peak = heap.bytes();
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_UntrustedJSONLDBlock)->Unit(benchmark::kMillisecond);

void BM_LibraryParseJSONLDBlock(benchmark::State& state) {
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        benchmark::DoNotOptimize(vantorel::Json::parse(jsonLDBlock()));
        peak = heap.bytes();
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_LibraryParseJSONLDBlock)->Unit(benchmark::kMillisecond);

void summary(const RatioReporter& reporter) {
    reporter.line("JSON-LD 100,000", "BM_UntrustedJSONLDBlock", "library parse",
                  "BM_LibraryParseJSONLDBlock");
}

} // namespace

int main(int argc, char** argv) {
    return runWithSummary(argc, argv, summary);
}
