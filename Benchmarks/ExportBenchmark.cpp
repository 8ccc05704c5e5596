// The exports of a scan of 10,000 pages with 100 links each and 100,000
// findings with evidence: the JSON document, the findings CSV and the pages
// CSV, with the time and the peak heap of each run beyond the scan itself.
// Beside them two yardsticks: the same JSON document built as one value and
// then written, as the exporter would without writing a record at a time,
// and the findings' cells joined with commas without any guard or quoting.
// The run ends with the ratios.
//
//     build/Benchmarks/ExportBenchmark [benchmark options]

#include "HeapAccounting.h"
#include "RatioReporter.h"
#include "SyntheticSite.h"

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelStore/Export/ExportFinding.h>
#include <VantorelStore/Export/ExportPage.h>
#include <VantorelStore/Export/ExportScan.h>
#include <VantorelStore/Export/ScanExporter.h>
#include <VantorelStore/Store/ScanLinkGraph.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace vantorel;
using heap_accounting::PeakHeap;
using heap_accounting::reportPeak;

constexpr std::int64_t pageCount = 10'000;
constexpr std::int64_t findingsPerPage = 10;

struct Scan {
    ScanRecord record;
    std::vector<PageSnapshot> pages;
    std::vector<Finding> findings;
    CrawlFacts facts;
};

const Scan& scan() {
    static const Scan scan = [] {
        Scan made;
        made.pages = synthetic_site::pages(pageCount);
        for (auto& page : made.pages) {
            page.title = "Title of " + page.url + ", with \"quotes\"";
            page.metaDescription = "A description of the page at " + page.url;
            page.headings.push_back({.level = 1, .text = "Heading of " + page.url});
            page.canonicalHrefs.push_back(page.url);
        }
        const IssueCode codes[] = {IssueCode::titleTooLong,
                                   IssueCode::descriptionMissing,
                                   IssueCode::h1Multiple,
                                   IssueCode::imageAltMissing,
                                   IssueCode::headingLevelSkipped,
                                   IssueCode::canonicalMissing,
                                   IssueCode::brokenInternalLink,
                                   IssueCode::redirectChain,
                                   IssueCode::socialMetadataMissing,
                                   IssueCode::titleDuplicate};
        for (const auto& page : made.pages) {
            for (std::int64_t i = 0; i < findingsPerPage; ++i) {
                FindingEvidence evidence{
                    {EvidenceItem::make("page_url", "Page", EvidenceRole::observed,
                                        EvidenceOrigin::rawHTML, EvidenceValue::url(page.url)),
                     EvidenceItem::make("count", "Count", EvidenceRole::measured,
                                        EvidenceOrigin::rawHTML, EvidenceValue::integer(i))}};
                made.findings.push_back(
                    Finding::make(codes[i], page.url, "subject " + std::to_string(i),
                                  "=Detail " + std::to_string(i) + "; of " + page.url, std::nullopt,
                                  std::move(evidence)));
            }
        }
        made.facts.robotsTxt =
            RobotsTxtFact{.url = "https://example.com/robots.txt",
                          .outcome = RobotsTxtFact::Outcome::parsed,
                          .statusCode = 200,
                          .rules = RobotsTxt::fromText("User-agent: *\nDisallow: /private/\n")};
        SitemapFact sitemap{.url = "https://example.com/sitemap.xml",
                            .source = SitemapFact::Source::defaultLocation,
                            .statusCode = 200};
        for (const auto& page : made.pages)
            sitemap.urls.push_back(page.url);
        made.facts.sitemaps.push_back(std::move(sitemap));
        made.record = ScanRecord{.id = "scan",
                                 .startURL = "https://example.com/",
                                 .maxPages = pageCount,
                                 .status = ScanStatus::completed,
                                 .summary = ScanSummary::make(pageCount, made.findings)};
        return made;
    }();
    return scan;
}

void BM_JSONExport(benchmark::State& state) {
    const Scan& input = scan();
    std::int64_t peak = 0;
    std::size_t size = 0;
    for (auto _ : state) {
        PeakHeap heap;
        const Bytes document =
            ScanExporter::json(input.record, input.findings, input.pages, &input.facts);
        size = document.size();
        peak = heap.bytes();
    }
    reportPeak(state, peak);
    state.counters["output_mib"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_JSONExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: findings and pages as one value, then written whole.
void BM_JSONExportAsOneValue(benchmark::State& state) {
    const Scan& input = scan();
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        const auto indexability = PageIndexability::byURL(input.pages);
        const auto graph = internalLinkGraph(input.record, input.pages, input.facts);
        const auto statuses = PageIndexingStatus::byURL(input.pages, &input.facts, input.findings);
        Json document = Json::object();
        document["format_version"] = 1;
        document["scan"] = ExportScan::make(input.record).toJSON();
        Json findings = Json::array();
        for (const auto& finding : Finding::sorted(input.findings))
            findings.push_back(
                ExportFinding::make(finding, PageIndexability::context(finding, indexability))
                    .toJSON());
        document["findings"] = std::move(findings);
        Json pages = Json::array();
        for (const auto& page : input.pages) {
            ExportPage record(page, &input.facts, graph ? &*graph : nullptr);
            record.pageIndexing = ExportPageIndexing::make(statuses.at(page.url));
            pages.push_back(record.toJSON());
        }
        document["pages"] = std::move(pages);
        benchmark::DoNotOptimize(writeJSON(document, {.escapeSlashes = false, .pretty = true}));
        peak = heap.bytes();
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_JSONExportAsOneValue)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindingsCSV(benchmark::State& state) {
    const Scan& input = scan();
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        benchmark::DoNotOptimize(ScanExporter::findingsCSV(input.findings, input.pages));
        peak = heap.bytes();
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_FindingsCSV)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: the same cells joined with commas, nothing guarded or quoted.
void BM_FindingsCellsJoinedBare(benchmark::State& state) {
    const Scan& input = scan();
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        const auto indexability = PageIndexability::byURL(input.pages);
        std::string text;
        for (const std::size_t index : Finding::reportOrder(input.findings)) {
            bool first = true;
            for (const auto& cell :
                 ScanExporter::findingCells(input.findings[index], indexability)) {
                if (!first)
                    text += ',';
                text += cell;
                first = false;
            }
            text += "\r\n";
        }
        benchmark::DoNotOptimize(text);
        peak = heap.bytes();
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_FindingsCellsJoinedBare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PagesCSV(benchmark::State& state) {
    const Scan& input = scan();
    std::int64_t peak = 0;
    for (auto _ : state) {
        PeakHeap heap;
        benchmark::DoNotOptimize(
            ScanExporter::pagesCSV(input.pages, &input.facts, &input.record, &input.findings));
        peak = heap.bytes();
    }
    reportPeak(state, peak);
}
BENCHMARK(BM_PagesCSV)->Unit(benchmark::kMillisecond)->Iterations(3);

void summary(const RatioReporter& reporter) {
    reporter.line("JSON export", "BM_JSONExport", "as one value", "BM_JSONExportAsOneValue");
    reporter.line("findings CSV", "BM_FindingsCSV", "bare join", "BM_FindingsCellsJoinedBare");
}

} // namespace

int main(int argc, char** argv) {
    return runWithSummary(argc, argv, summary);
}
