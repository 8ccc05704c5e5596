#pragma once

// The exports of stored scans: the JSON document of one scan, its findings
// and pages CSV files, and the JSON document comparing two scans. No state;
// any thread.
//
// The application model exports a scan straight from the scan store: its
// findings and pages are read a row at a time and written a record at a
// time to a sink (the file being saved, AtomicFileWriter), so memory holds
// one record and the scan's views (page indexability and indexing status,
// the link graph), never the scan or the document. The forms over findings
// and pages in memory write the same bytes; tests and benchmarks use them.

#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/PageLinkPlace.h>
#include <VantorelCore/Sitemaps/SitemapMembership.h>
#include <VantorelCore/Support/Bytes.h>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class CSVWriter;
class ExportJSONStream;
class ScanStore;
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
    // The same document of a stored scan, with its crawl facts. Throws the
    // store's errors (DecodeError for a row that does not read) and
    // EncodeError; the sink's own failure ends the export.
    static void json(ScanStore& store, const ScanRecord& scan, const ByteSink& sink);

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
    // The same of a stored scan. Throws the store's errors.
    static void findingsCSV(ScanStore& store, const ScanRecord& scan, const ByteSink& sink);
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
    // The same of a stored scan, with its facts and findings. Throws the
    // store's errors.
    static void pagesCSV(ScanStore& store, const ScanRecord& scan, const ByteSink& sink);
    // The 79 cells of one page. Every lookup uses the URL the page was
    // requested under.
    // What the exports show of a page's place in the scan's link graph.
    struct PageGraphFacts {
        PageLinkPlace place;
        std::vector<std::string> listedInSitemaps;
    };
    // `graph` is absent when the scan has no link graph (or it is not known).
    static std::vector<std::string> pageCells(const PageSnapshot& page, const CrawlFacts* facts,
                                              const std::optional<PageGraphFacts>& graph,
                                              const IndexingByURL* indexing);
    // Four empty cells without a status.
    static std::vector<std::string>
    pageIndexingCells(const std::optional<PageIndexingStatus>& status);

private:
    // What an export reads of a scan: the views it looks pages up in, and
    // its findings in report order and pages in URL order, one at a time.
    struct Sources {
        const CrawlFacts* facts = nullptr;
        std::shared_ptr<const IndexabilityByURL> indexability;
        std::shared_ptr<const IndexingByURL> statuses; // null: no indexing cells
        // The page's place in the link graph, from the graph or from the
        // places the store keeps of a stored scan; both absent without one.
        std::optional<InternalLinkGraph> graph;
        std::shared_ptr<const std::optional<std::map<std::string, PageLinkPlace>>> linkPlaces;
        std::optional<SitemapMembership> sitemaps;
        std::function<void(const std::function<void(const Finding&)>&)> findings;
        std::function<void(const std::function<void(const PageSnapshot&)>&)> pages;
    };
    // The sources over findings and pages in memory, which must outlive them.
    static Sources sourcesOf(const std::vector<Finding>* findings,
                             const std::vector<PageSnapshot>& pages);
    // The sources over a stored scan, with its page views when given its
    // facts, which must outlive them.
    static Sources sourcesOf(ScanStore& store, const ScanRecord& scan, const CrawlFacts* facts);

    // Nothing when the sources have no graph.
    static std::optional<PageGraphFacts> graphFactsOf(const Sources& sources,
                                                      const PageSnapshot& page);
    static void writeJSON(ExportJSONStream& document, const ScanRecord& scan,
                          const Sources& sources);
    static void writeFindingsCSV(CSVWriter& writer, const Sources& sources);
    static void writePagesCSV(CSVWriter& writer, const Sources& sources);

    // The pages as a link graph takes them, without a copy: for a graph that
    // lives only within one export call.
    static std::shared_ptr<const std::vector<PageSnapshot>>
    borrowedPages(const std::vector<PageSnapshot>& pages);
    // The positions of the pages in ascending order of their URL text.
    static std::vector<std::size_t> urlOrder(const std::vector<PageSnapshot>& pages);
};

} // namespace vantorel
