#include <VantorelCore/Page/WordCounter.h>
#include <VantorelCore/Text/Graphemes.h>

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantorel::WordCounter;

// A text of about `characters` user-perceived characters, made by repeating
// the samples in turn.
std::string textOf(std::int64_t characters, const std::vector<std::string_view>& samples) {
    std::string text;
    std::int64_t count = 0;
    for (std::size_t i = 0; count < characters; i = (i + 1) % samples.size()) {
        text += samples[i];
        count += vantorel::Text::graphemeCount(samples[i]);
    }
    return text;
}

const std::vector<std::string_view> mixedScripts = {
    "The quick brown fox jumps over the lazy dog's well-known U.S.A. tour, 1,000,000 km. ",
    "Cr\u00E8me br\u00FBl\u00E9e et caf\u00E9 cr\u00E8me. ",
    "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059\u3002",
    "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22 ",
    "\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8 ",
    "\u0627\u0644\u0639\u0631\u0628\u064A\u0629 ",
    "\U0001F468\u200D\U0001F469\u200D\U0001F467 1\uFE0F\u20E3 hy\u00ADphen zero\u200Bspace ",
};

// The extractor feeds a page's visible text in pieces; a million characters
// is the size at which the structured-data visibility check stops.
void countMixedScripts(benchmark::State& state) {
    const std::string text = textOf(1'000'000, mixedScripts);
    for (auto _ : state) {
        WordCounter counter;
        counter.feed(text);
        benchmark::DoNotOptimize(counter.result());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(countMixedScripts)->Unit(benchmark::kMillisecond);

void countEnglish(benchmark::State& state) {
    const std::string text = textOf(1'000'000, {mixedScripts[0]});
    for (auto _ : state) {
        WordCounter counter;
        counter.feed(text);
        benchmark::DoNotOptimize(counter.result());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(countEnglish)->Unit(benchmark::kMillisecond);

// Many short pieces, as a page of small text nodes gives them.
void countInShortPieces(benchmark::State& state) {
    const std::string text = textOf(1'000'000, mixedScripts);
    for (auto _ : state) {
        WordCounter counter;
        for (std::size_t offset = 0; offset < text.size();) {
            std::size_t end = text.find(' ', offset + 1);
            if (end == std::string::npos)
                end = text.size();
            counter.feed(std::string_view(text).substr(offset, end - offset));
            offset = end;
        }
        benchmark::DoNotOptimize(counter.result());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(countInShortPieces)->Unit(benchmark::kMillisecond);

} // namespace
