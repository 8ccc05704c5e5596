// The comparison sheet's longest tab: 50,000 remaining findings on 5,000
// pages, every tenth page not indexable. Showing the tab (model, view and
// the first frame) and opening one row's details deep in the list, beside a
// plain Qt list of the same 50,000 titles with uniform rows as the yardstick.
// Runs offscreen.

#include <Vantorel/Screens/History/FindingListView.h>

#include <Benchmarks/HeapAccounting.h>
#include <Benchmarks/RatioReporter.h>
#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <cstdio>
#include <memory>

namespace vantorel {
namespace {

constexpr int findingCount = 50'000;
constexpr int pageCount = 5'000;

QApplication& application() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "ComparisonSheetBenchmark";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::shared_ptr<const ComparisonContent> remaining() {
    static const auto content = [] {
        auto made = std::make_shared<ComparisonContent>();
        const IssueCode codes[] = {IssueCode::titleTooLong, IssueCode::descriptionMissing,
                                   IssueCode::h1Missing, IssueCode::imageAltMissing};
        for (int index = 0; index < findingCount; ++index) {
            const std::string url =
                "https://shop.example/catalogue/item-" + std::to_string(index % pageCount);
            made->comparison.persisting.push_back(Finding::make(
                codes[index % 4], url, "", "The detail of finding " + std::to_string(index)));
        }
        for (int page = 0; page < pageCount; ++page)
            made->headIndexability.emplace(
                "https://shop.example/catalogue/item-" + std::to_string(page),
                page % 10 == 0 ? PageIndexability::withReasons({PageIndexability::Reason::noindex})
                               : PageIndexability{});
        return made;
    }();
    return content;
}

void showFirstFrame(QListView& list) {
    list.resize(580, 360);
    list.show();
    QApplication::processEvents();
    // Paints the rows in sight.
    benchmark::DoNotOptimize(list.grab());
}

void BM_ShowRemainingTab(benchmark::State& state) {
    application();
    const auto content = remaining();
    std::int64_t peak = 0;
    for (auto _ : state) {
        heap_accounting::PeakHeap heap;
        FindingListView list(content, ComparisonView::Tab::persisting, nullptr,
                             std::chrono::milliseconds(0));
        showFirstFrame(list);
        peak = std::max(peak, heap.bytes());
    }
    heap_accounting::reportPeak(state, peak);
}

void BM_PlainTitleList(benchmark::State& state) {
    application();
    QStringList titles;
    for (const Finding& finding : remaining()->comparison.persisting)
        titles.push_back(QString::fromStdString(finding.detail));
    std::int64_t peak = 0;
    for (auto _ : state) {
        heap_accounting::PeakHeap heap;
        QStringListModel model(titles);
        QListView list;
        list.setUniformItemSizes(true);
        list.setModel(&model);
        showFirstFrame(list);
        peak = std::max(peak, heap.bytes());
    }
    heap_accounting::reportPeak(state, peak);
}

void BM_ExpandRowDeepInTheList(benchmark::State& state) {
    application();
    FindingListView list(remaining(), ComparisonView::Tab::persisting, nullptr,
                         std::chrono::milliseconds(0));
    showFirstFrame(list);
    const int row = 40'000;
    list.scrollTo(list.model()->index(row, 0));
    QApplication::processEvents();
    for (auto _ : state) {
        list.setExpanded(row, true);
        QApplication::processEvents();
        benchmark::DoNotOptimize(list.grab());
        state.PauseTiming();
        list.setExpanded(row, false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ShowRemainingTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTitleList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandRowDeepInTheList)->Unit(benchmark::kMillisecond);

void printSummary(const RatioReporter& reporter) {
    std::printf("\nA comparison tab of %d findings on %d pages\n", findingCount, pageCount);
    reporter.line("Remaining tab shown", "BM_ShowRemainingTab", "plain list", "BM_PlainTitleList");
}

} // namespace
} // namespace vantorel

int main(int argc, char** argv) {
    return runWithSummary(argc, argv, vantorel::printSummary);
}
