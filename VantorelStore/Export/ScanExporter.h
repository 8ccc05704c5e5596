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

#include <VantorelCore/Support/Bytes.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct Finding;
struct PageIndexability;
struct PageSnapshot;

class ScanExporter {
public:
    using IndexabilityByURL = std::map<std::string, PageIndexability>;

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
};

} // namespace vantorel
