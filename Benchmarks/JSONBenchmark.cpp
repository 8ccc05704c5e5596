#include <VantorelCore/JSON/JSONText.h>

#include <benchmark/benchmark.h>

namespace {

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

} // namespace
