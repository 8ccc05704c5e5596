// The issues table's work per keystroke: filter a scan's findings and sort
// the kept rows, for 10,000 and 100,000 findings. Sorting by a text column
// ranks each distinct text once per loaded scan (FindingSortKeys); the
// yardstick compares every pair with the localized comparison instead.
// Also the picker counts, which run over the whole scan on every change.

#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Screens/IssuesViewState.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <Benchmarks/HeapAccounting.h>
#include <Benchmarks/RatioReporter.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <numeric>

namespace {

using namespace vantorel;
using heap_accounting::PeakHeap;
using heap_accounting::reportPeak;

const LocaleServices& locale() {
    static const LocaleServices services("en_US");
    return services;
}

// Findings of 60 codes over a tenth as many pages, with details that differ.
const ScanContent& scan(std::int64_t findingCount) {
    static std::map<std::int64_t, ScanContent> made;
    auto& content = made[findingCount];
    if (content.findings.empty()) {
        const auto codes = allCases<IssueCode>();
        for (std::int64_t i = 0; i < findingCount; ++i) {
            Finding finding;
            finding.code = codes[static_cast<std::size_t>(i % 60)];
            finding.severity = descriptor(finding.code).severity;
            finding.url = "https://site.test/section-" + Text::integerText(i % 37) + "/page-" +
                          Text::integerText(i / 10);
            finding.detail = "Item " + Text::integerText(i) + " of the page's markup";
            content.findings.push_back(std::move(finding));
        }
        for (std::int64_t page = 0; page < findingCount / 10; ++page)
            content.indexability["https://site.test/section-" + Text::integerText(page % 37) +
                                 "/page-" + Text::integerText(page)] = PageIndexability{};
    }
    return content;
}

IssuesViewState keystroke(FindingSortKey key) {
    IssuesViewState state;
    state.search = "page-1";
    state.sortOrder = {{key, true}, {FindingSortKey::severityRank, true}};
    return state;
}

void BM_KeystrokeSortedBySeverity(benchmark::State& state) {
    const ScanContent& content = scan(state.range(0));
    const FindingSortKeys keys(content.findings, locale());
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const auto rows = visibleRows(content, IssueScope::seo(), std::nullopt,
                                      keystroke(FindingSortKey::severityRank), keys);
        benchmark::DoNotOptimize(rows.data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_KeystrokeSortedBySeverity)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_KeystrokeSortedByDetail(benchmark::State& state) {
    const ScanContent& content = scan(state.range(0));
    const FindingSortKeys keys(content.findings, locale());
    keys.compare(FindingSortKey::detail, 0, 0); // ranked when the column was first sorted
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const auto rows = visibleRows(content, IssueScope::seo(), std::nullopt,
                                      keystroke(FindingSortKey::detail), keys);
        benchmark::DoNotOptimize(rows.data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_KeystrokeSortedByDetail)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first sort by a text column of a newly loaded scan builds its ranks.
void BM_FirstSortByURL(benchmark::State& state) {
    const ScanContent& content = scan(state.range(0));
    IssuesViewState view;
    view.sortOrder = {{FindingSortKey::url, true}};
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const FindingSortKeys keys(content.findings, locale());
        const auto rows = visibleRows(content, IssueScope::seo(), std::nullopt, view, keys);
        benchmark::DoNotOptimize(rows.data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_FirstSortByURL)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Yardstick: the same filter, then a sort that compares the details
// of each pair with the localized comparison.
void BM_PairwiseLocalizedSortByDetail(benchmark::State& state) {
    const ScanContent& content = scan(state.range(0));
    const IssueListFilter filter =
        issueListFilter(IssueScope::seo(), std::nullopt, keystroke(FindingSortKey::detail));
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        std::vector<const Finding*> rows;
        for (const Finding& finding : content.findings) {
            if (filter.matches(finding, PageIndexability::context(finding, content.indexability)))
                rows.push_back(&finding);
        }
        // Stable through the loaded position as the last key (std::stable_sort's
        // buffer trips the counting allocator's mismatch warning).
        std::sort(rows.begin(), rows.end(), [](const Finding* a, const Finding* b) {
            const int order = locale().compareLocalized(a->detail, b->detail);
            if (order != 0)
                return order < 0;
            return a->severity != b->severity ? a->severity < b->severity : a < b;
        });
        benchmark::DoNotOptimize(rows.data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_PairwiseLocalizedSortByDetail)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

void BM_PickerCounts(benchmark::State& state) {
    const ScanContent& content = scan(state.range(0));
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        benchmark::DoNotOptimize(scopePickerEntries(content.findings, locale()).size());
        benchmark::DoNotOptimize(
            severitySegments(content.findings, IssueScope::seo(), locale()).size());
        benchmark::DoNotOptimize(codePickerEntries(content.findings, IssueScope::seo()).size());
        benchmark::DoNotOptimize(pagesPickerEntries(content, IssueScope::seo(), locale()).size());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_PickerCounts)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The reporter keeps the last run of each benchmark: the 100,000 findings.
void printSummary(const RatioReporter& reporter) {
    std::printf("\nA keystroke in the search field over 100,000 findings, rows sorted by Detail\n");
    reporter.line("Ranked once", "BM_KeystrokeSortedByDetail", "pairwise",
                  "BM_PairwiseLocalizedSortByDetail");
}

} // namespace

int main(int argc, char** argv) {
    return runWithSummary(argc, argv, printSummary);
}
