// The pages screen's rules on a 10,000-page scan (the engine's page limit)
// with five findings a page: building the rows, then filtering and sorting
// them as a keystroke or a header click does, with the time and the peak
// heap of each run. The yardstick is the bare work underneath: counting the
// findings per URL in a hash map and stable-sorting the URL strings.

#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Screens/PagesView.h>

#include <Benchmarks/HeapAccounting.h>
#include <Benchmarks/RatioReporter.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace vantorel;
using heap_accounting::PeakHeap;
using heap_accounting::reportPeak;

constexpr int pageCount = 10'000;
constexpr int findingsPerPage = 5;

const ScanContent& content() {
    static const ScanContent scan = [] {
        ScanContent made;
        const std::vector<std::string> sections{"blog", "shop", "docs", "caf\u00E9", "news"};
        for (int i = 0; i < pageCount; ++i) {
            // Scrambled so that the sort has work to do.
            const int n = (i * 7919) % pageCount;
            const std::string url = "https://site.test/" + sections[n % sections.size()] +
                                    "/page-" + Text::integerText(n);
            PageSnapshot page{.url = url, .finalURL = url, .statusCode = 200 + (n % 3) * 100};
            if (n % 10 != 0)
                page.title = (n % 4 == 0 ? "Cre\u0300me " : "Page ") + Text::integerText(n);
            made.pages.push_back(page);
            made.linkMetrics[url] = PageLinkMetrics{.inlinks = n % 50, .clickDepth = n % 7};
            for (int f = 0; f < findingsPerPage; ++f)
                made.findings.push_back(
                    Finding{.code = IssueCode::titleMissing, .url = url, .detail = "d"});
        }
        return made;
    }();
    return scan;
}

void BM_RowsInURLOrder(benchmark::State& state) {
    const ScanContent& scan = content();
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        const std::vector<PageRow> rows = pageRows(scan);
        benchmark::DoNotOptimize(visiblePageRows(rows, PagesView{}).data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}

void BM_CountAndSortPeer(benchmark::State& state) {
    const ScanContent& scan = content();
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        std::unordered_map<std::string_view, std::int64_t> counts;
        for (const Finding& finding : scan.findings)
            ++counts[finding.url];
        std::vector<std::string_view> urls;
        for (const PageSnapshot& page : scan.pages)
            urls.push_back(page.url);
        std::stable_sort(urls.begin(), urls.end());
        benchmark::DoNotOptimize(urls.data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}

// The visible rows of the prepared rows for one view, as each update computes them.
void measureVisibleRows(benchmark::State& state, const PagesView& view) {
    const std::vector<PageRow> rows = pageRows(content());
    std::int64_t peak = 0;
    for (auto _ : state) {
        const PeakHeap heap;
        benchmark::DoNotOptimize(visiblePageRows(rows, view).data());
        peak = std::max(peak, heap.bytes());
    }
    reportPeak(state, peak);
}

// One keystroke: the needle is lower-cased and every URL and title
// searched, then the title sort with its NFC keys runs.
void BM_FilterKeystrokeByTitle(benchmark::State& state) {
    measureVisibleRows(state,
                       PagesView{.search = " Blog ",
                                 .sortOrder = {{.column = PagesColumn::title, .ascending = true}}});
}

// A header click on Depth with the earlier keys behind it.
void BM_HeaderClickDepth(benchmark::State& state) {
    PagesView view;
    view.sortOrder = sortOrderAfterClick(view.sortOrder, PagesColumn::status);
    view.sortOrder = sortOrderAfterClick(view.sortOrder, PagesColumn::depth);
    measureVisibleRows(state, view);
}

BENCHMARK(BM_RowsInURLOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndSortPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeystrokeByTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderClickDepth)->Unit(benchmark::kMillisecond);

void printSummary(const RatioReporter& reporter) {
    std::printf("\n%d pages, %d findings\n", pageCount, pageCount * findingsPerPage);
    reporter.line("Rows in URL order", "BM_RowsInURLOrder", "count and sort",
                  "BM_CountAndSortPeer");
}

} // namespace

int main(int argc, char** argv) {
    return runWithSummary(argc, argv, printSummary);
}
