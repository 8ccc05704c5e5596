#pragma once

// The exports of stored scans: the JSON document of one scan, its findings
// and pages CSV files, and the JSON document comparing two scans. The
// application model reads the inputs from the scan store, calls these on a
// worker thread and saves what they return (AtomicFileWriter). Pure
// functions of their arguments: no state, no I/O, any thread.
//
// Large scans are written a record at a time: the output is built while
// each finding and page is turned into its export record, so peak memory
// is the inputs, the output and one record, not a whole document as values.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/Support/Bytes.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct CrawlFacts;
struct Finding;
struct PageIndexability;
struct PageIndexingStatus;
struct PageSnapshot;
struct ScanComparison;
struct ScanRecord;
struct ScanValueChanges;

class ScanExporter {
public:
    using IndexabilityByURL = std::map<std::string, PageIndexability>;
    using IndexingByURL = std::map<std::string, PageIndexingStatus>;

    // --- JSON -----------------------------------------------------------------

    // The format-version-1 document of one scan: the scan, its findings in
    // report order, its pages in URL order and, when the scan has crawl
    // facts (`facts` not null), its robots.txt files, agent readiness and
    // discovery, missing-page probes, sitemaps, resource checks and the
    // robots-blocked URLs. UTF-8 JSON, pretty-printed with sorted keys.
    // Throws EncodeError for a number that is not finite.
    static Bytes json(const ScanRecord& scan, const std::vector<Finding>& findings,
                      const std::vector<PageSnapshot>& pages, const CrawlFacts* facts);

    // The comparison of an earlier (base) and a later (head) scan: both
    // scans, the counts and the four finding lists (resolved and not
    // checked described with the base scan's pages, introduced and
    // persisting with the head scan's), and every value change, whole.
    // Throws EncodeError for a number that is not finite.
    static Bytes comparisonJSON(const ScanRecord& base, const ScanRecord& head,
                                const ScanComparison& comparison,
                                const IndexabilityByURL& baseIndexability,
                                const IndexabilityByURL& headIndexability,
                                const ScanValueChanges& valueChanges);

    // --- CSV ------------------------------------------------------------------

    // Header and rows in the order given, each cell made safe (CSVWriter),
    // every line ended with CR LF. Never fails.
    static std::string csvText(const std::vector<std::string>& header,
                               const std::vector<std::vector<std::string>>& rows);

    static constexpr std::array<std::string_view, 13> findingsCSVHeader{
        "severity", "code",           "title",          "url",
        "subject",  "detail",         "remediation",    "source",
        "category", "agent_relevant", "page_indexable", "page_indexability_reasons",
        "evidence"};

    // One row per finding, in report order; the page columns come from the
    // indexability of the pages. Never fails.
    static std::string findingsCSV(const std::vector<Finding>& findings,
                                   const std::vector<PageSnapshot>& pages);
    // The 13 cells of one finding. Evidence that cannot be written gives an
    // empty cell.
    static std::vector<std::string> findingCells(const Finding& finding,
                                                 const IndexabilityByURL& indexability);

    // The 79 column names: the page's own values, then the groups of the
    // export records' cells, then its indexing status.
    static const std::vector<std::string>& pagesCSVHeader();
    static constexpr std::array<std::string_view, 4> pageIndexingCSVHeader{
        "page_indexing_status", "page_indexing_statuses", "page_indexing_qualifiers",
        "page_indexing_not_evaluated"};

    // One row per page in URL order. The link-graph columns need both the
    // scan record and the facts, the indexing columns the findings; without
    // them those cells are empty. Never fails.
    static std::string pagesCSV(const std::vector<PageSnapshot>& pages, const CrawlFacts* facts,
                                const ScanRecord* scan, const std::vector<Finding>* findings);
    // The 79 cells of one page. Every lookup uses the URL the page was
    // requested under.
    static std::vector<std::string> pageCells(const PageSnapshot& page, const CrawlFacts* facts,
                                              const std::optional<InternalLinkGraph>& graph,
                                              const IndexingByURL* indexing);
    // Four empty cells without a status.
    static std::vector<std::string>
    pageIndexingCells(const std::optional<PageIndexingStatus>& status);

private:
    // The pages as a link graph takes them, without a copy: for a graph that
    // lives only within one export call.
    static std::shared_ptr<const std::vector<PageSnapshot>>
    borrowedPages(const std::vector<PageSnapshot>& pages);
    // The positions of the pages in ascending order of their URL text.
    static std::vector<std::size_t> urlOrder(const std::vector<PageSnapshot>& pages);
};

} // namespace vantorel
