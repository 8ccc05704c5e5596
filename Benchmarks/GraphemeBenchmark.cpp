#include <VantorelCore/Text/Graphemes.h>

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantorel::Text::graphemeCount;

// A text of about `characters` user-perceived characters, made by repeating
// the samples in turn.
std::string textOf(std::int64_t characters, const std::vector<std::string_view>& samples) {
    std::string text;
    std::int64_t count = 0;
    for (std::size_t i = 0; count < characters; i = (i + 1) % samples.size()) {
        text += samples[i];
        count += graphemeCount(samples[i]);
    }
    return text;
}

const std::vector<std::string_view> mixedScripts = {
    "The quick brown fox jumps over the lazy dog. ",
    "Cr\u00E8me br\u00FBl\u00E9e et caf\u00E9 cr\u00E8me. ",
    "Stra\u00DFe und Gr\u00FC\u00DFe aus K\u00F6ln. ",
    "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059\u3002",
    "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22 ",
    "\u0939\u093F\u0928\u094D\u0926\u0940 \u092D\u093E\u0937\u093E ",
    "\uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8 ",
    "\u0627\u0644\u0639\u0631\u0628\u064A\u0629 ",
    "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1E9\U0001F1EA 1\uFE0F\u20E3 ",
    "e\u0301a\u0300o\u0302 \r\n",
};

void countMixedScripts(benchmark::State& state) {
    const std::string text = textOf(1'000'000, mixedScripts);
    for (auto _ : state)
        benchmark::DoNotOptimize(graphemeCount(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(countMixedScripts)->Unit(benchmark::kMillisecond);

void countASCII(benchmark::State& state) {
    const std::string text = textOf(1'000'000, {mixedScripts[0]});
    for (auto _ : state)
        benchmark::DoNotOptimize(graphemeCount(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(countASCII)->Unit(benchmark::kMillisecond);

void countJapanese(benchmark::State& state) {
    const std::string text = textOf(1'000'000, {mixedScripts[3]});
    for (auto _ : state)
        benchmark::DoNotOptimize(graphemeCount(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(countJapanese)->Unit(benchmark::kMillisecond);

// Evidence texts are cut to 16,384 bytes; the cost must not grow with the
// length of the text.
void cutLongTextToBytes(benchmark::State& state) {
    const std::string text = textOf(state.range(0), mixedScripts);
    for (auto _ : state)
        benchmark::DoNotOptimize(vantorel::Text::cutToUTF8Bytes(text, 16'384));
}
BENCHMARK(cutLongTextToBytes)->Arg(100'000)->Arg(2'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
