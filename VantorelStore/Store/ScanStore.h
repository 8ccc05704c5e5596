#pragma once

// The scan database: every website (project), every scan of it, and each
// scan's page snapshots, findings, summary counts and crawl facts, in one
// SQLite file. Creating the store opens the file and brings its schema to
// the current version. The scan engine, the MCP tool handler and the
// application model share the one store for the life of the process.
//
// Every operation blocks until its statements are done, and throws
// ScanStoreError for the cases it names, SQLiteError when a statement fails (5
// when another process holds the write lock past the 5-second busy timeout, or
// the later deadline of waitForWriteLockUntil), DecodeError when a stored
// document does not read back and EncodeError when a record cannot be written.
// Each multi-row write is one transaction, rolled back on any failure, so a
// failed save leaves the previous state whole.
//
// Thread-safety: any thread may call. Writes run one at a time on the one
// writing connection, behind the writers' lock; under it the store calls
// nothing but that connection and the injected clock and identifier
// function, which must be safe to call from any thread. Reads never wait for
// them: each runs on a read connection of its own (ReadConnections) inside a
// read transaction, so with the write-ahead log it sees the scans committed
// when it began and never a save half done, the answer a store running one
// operation at a time gives. What is kept of finished scans has a lock of
// its own, held only to look a view up or keep one. Its work can take
// seconds (a save of 10,000 pages), so the UI thread never calls it.

#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Comparison/ScanValueChanges.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/CrawlFacts/PackedCrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelCore/SiteModel/PageLinkPlace.h>
#include <VantorelCore/Support/Clock.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/WALCheckpointer.h>
#include <VantorelStore/Store/FindingCounts.h>
#include <VantorelStore/Store/FindingFilter.h>
#include <VantorelStore/Store/FindingPage.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ReadConnections.h>
#include <VantorelStore/Store/ScanRecord.h>
#include <VantorelStore/Store/ScanStatus.h>
#include <VantorelStore/Store/ScanStoreError.h>
#include <VantorelStore/Store/StoredFindings.h>
#include <VantorelStore/Store/StoredPageViews.h>
#include <VantorelStore/Store/StoredScanViews.h>
#include <VantorelStore/Store/UnrecordedFailures.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantorel {

class ScanStore {
public:
    // Gives the id of a new project or scan (lower-case UUIDs in the application).
    using IdentifierFunction = std::function<std::string()>;

    using IndexabilityByURL = std::map<std::string, PageIndexability>;
    using IndexingStatusByURL = std::map<std::string, PageIndexingStatus>;
    using LinkPlacesByURL = std::map<std::string, PageLinkPlace>;

    // The schema scripts; script n brings version n - 1 to version n.
    static const std::array<std::string_view, 6> migrations;
    // The number of scripts.
    static constexpr std::int64_t supportedSchemaVersion = 6;
    // Each link graph is tens of megabytes at ten thousand pages, so only the
    // most recently used scans' are kept; the others are worked out again.
    static constexpr std::size_t keptGraphs = 4;

    // Opens (creating it when missing, readable by the user alone) and
    // migrates the database at the path; ":memory:" opens a private
    // in-memory one. A database from a newer release (or with a negative
    // schema version) is refused with databaseFromNewerVersion, another
    // program's SQLite database with notAScanDatabase, and a file that is
    // not a database, a damaged one or one this user may not write with
    // SQLiteError, and a folder where the file may not be made with the file
    // system's error; each is left untouched.
    ScanStore(const std::string& path, std::shared_ptr<const Clock> clock,
              IdentifierFunction makeID);

    ScanStore(const ScanStore&) = delete;
    ScanStore& operator=(const ScanStore&) = delete;

    // The database's user_version, read on each call.
    std::int64_t schemaVersion();

    // --- Projects and scans -------------------------------------------------

    // The project whose start address is exactly this text, created when missing.
    Project project(const std::string& startURL);
    // By name, then start address, in byte order.
    std::vector<Project> projects();
    // With its scans, their pages and findings. Throws projectNotFound.
    void deleteProject(const std::string& id);

    // A new running scan. Throws projectNotFound.
    ScanRecord createScan(const std::string& projectID, const std::string& startURL,
                          CrawlScope scope, std::int64_t maxPages, bool renderJavaScript);
    // A running scan's pages, findings (in report order), summary, crawl
    // facts, status and stored views in one transaction. Throws scanNotFound
    // or scanNotRunning; on any failure nothing of the save remains and the
    // scan stays running. The views its readers ask for (page indexability
    // and indexing statuses, status counts, the link graph, finding totals)
    // are worked out from the results in memory rather than from the rows
    // later, and kept; a view it cannot work out is left to its first
    // reader, and does not fail the save. The pages and findings are taken,
    // and given up during the save as soon as it is done with each (a scan
    // hands them over with std::move, so it never holds them beside what
    // the save makes of them). `linkGraph`, when given, is the link graph of
    // these pages, built from the scan's start URL and scope and these
    // facts' sitemaps and hreflang switch (as the analysis builds it), which
    // the save then quotes from the pages; otherwise the save builds it.
    void saveResults(const std::string& scanID, ScanStatus status,
                     const std::optional<std::string>& stopReason, std::vector<PageSnapshot> pages,
                     const CrawlFacts& facts, std::vector<Finding> findings,
                     const std::optional<JavaScriptDependency>& javaScriptDependency,
                     std::optional<InternalLinkGraph::Unquoted> linkGraph = std::nullopt);
    // Marks a running scan failed. Throws scanNotFound or scanNotRunning.
    // When another process holds the write lock past the wait, the failure
    // is kept beside the database (UnrecordedFailures) for
    // markRunningScansInterrupted to record at the next launch.
    void failScan(const std::string& id, const std::string& error);
    // Every scan still running becomes failed with its kept failure, or
    // else interrupted; returns how many changed.
    std::int64_t markRunningScansInterrupted();
    // From now on a write waits for another process's write lock until the
    // deadline, where that is later than the usual five seconds: the
    // application's end, whose saves should keep the scans' pages rather
    // than fail. Returns at once, also while a write waits.
    void waitForWriteLockUntil(std::chrono::steady_clock::time_point deadline);
    // The same for one scan: true when it was still running and now is
    // interrupted; false, changing nothing, for any other status or id.
    bool markScanInterrupted(const std::string& id);
    // With its pages and findings. Throws scanNotFound.
    void deleteScan(const std::string& id);
    // Throws scanNotFound.
    bool isRunning(const std::string& scanID);
    // Throws scanNotFound.
    ScanRecord scan(const std::string& id);
    // Newest first, at most max(0, limit). A host keeps the scans whose start
    // URL has that host, compared lower-cased and without a leading "www.".
    std::vector<ScanRecord> scans(const std::optional<std::string>& projectID,
                                  const std::optional<std::string>& host, std::int64_t limit);

    // --- A scan's contents --------------------------------------------------

    // The default facts when the scan stored none. Throws scanNotFound and
    // DecodeError.
    CrawlFacts facts(const std::string& scanID);
    // The same as far as answers about one URL read them: each sitemap's
    // list of URLs may hold only that URL. Unless the whole facts are kept,
    // read once from the row with the lists packed (kept for a finished
    // scan); throws as facts().
    CrawlFacts factsAbout(const std::string& scanID, const std::string& url);
    // Absent when the scan stored none or they do not read. Throws only scanNotFound.
    std::optional<CrawlFacts> crawlFacts(const std::string& scanID);
    // In ascending URL order. Throws scanNotFound and DecodeError. The first
    // read of a finished scan's pages also keeps the views derived from them.
    std::vector<PageSnapshot> pages(const std::string& scanID);
    // By the page's requested URL, exactly; absent for an unknown scan too.
    std::optional<PageSnapshot> page(const std::string& scanID, const std::string& url);
    // HTTP status code (0: no response) to number of pages; kept once the
    // scan is no longer running.
    std::map<std::int64_t, std::int64_t> statusCodeCounts(const std::string& scanID);
    // Each page's indexability by URL; kept once the scan is no longer running.
    std::shared_ptr<const IndexabilityByURL> indexability(const std::string& scanID);
    // The same for the pages at these URLs only (a URL without a page has no
    // entry), from the kept map or else from those pages' rows alone: what a
    // page of findings needs. No scan check.
    IndexabilityByURL indexability(const std::string& scanID, const std::set<std::string>& urls);
    // Each page's and each robots-blocked URL's indexing status; kept once
    // the scan is no longer running.
    std::shared_ptr<const IndexingStatusByURL> indexingStatuses(const std::string& scanID);
    // The link graph's totals and deepest click depth: from the graph when
    // it is kept, else from the views stored at the save, else from the
    // graph worked out (and kept). Nothing when the start address does not
    // parse. Throws scanNotFound and DecodeError.
    std::optional<StoredScanViews::LinkGraphFigures> linkGraphFigures(const std::string& scanID);
    // Each page's place in the scan's internal link graph, by URL: kept, else
    // from the views stored with the pages at the save, else worked out from
    // the graph (and kept once the scan is no longer running). Nothing when
    // the start address does not parse. Throws scanNotFound and DecodeError.
    std::shared_ptr<const std::optional<LinkPlacesByURL>> linkPlaces(const std::string& scanID);
    // The scan's internal link graph, from its start address and scope, its
    // pages and its crawl facts, detached from the pages; nothing when the
    // start address does not parse. Kept once the scan is no longer
    // running. Throws scanNotFound and DecodeError.
    std::optional<InternalLinkGraph> linkGraph(const std::string& scanID);
    // One URL's indexing status, as indexingStatuses gives it: kept, else
    // from the views stored at the save (the page's row, or the scan's for a
    // robots-blocked URL), else from all of them. Nothing for a URL without one.
    std::optional<PageIndexingStatus> indexingStatus(const std::string& scanID,
                                                     const std::string& url);
    // One stored page's place in the link graph and the occurrences of the
    // links pointing at it from `offset` on (at most `limit`), in the graph's
    // order: from that page's row and the rows of the pages those links are
    // on, so no graph is built. Nothing when the scan keeps no such rows (a
    // running scan, one saved before them, a row that does not read), for
    // the caller to work from the graph.
    struct InboundLinks {
        std::optional<PageLinkPlace> place; // absent when the scan has no graph
        std::int64_t total = 0;
        std::vector<InternalLinkGraph::Occurrence> occurrences;
    };
    std::optional<InboundLinks> inboundLinks(const std::string& scanID, const std::string& url,
                                             std::int64_t offset, std::int64_t limit);
    // The findings of an earlier (base) and a later (head) scan side by side,
    // the one answer the sheet, its export and compare_scans give. Against a
    // head scan that did not complete (stopped, failed, interrupted) or
    // reached no page, a base finding counts as resolved only on a page the
    // head scan reached; against such a base scan, a head finding counts as
    // introduced only on a page the base scan reached; the others are not
    // checked. When either did not complete, whole-link-graph findings are
    // neither resolved nor introduced. Does not check that both belong to
    // one project.
    ScanComparison comparison(const std::string& baseScanID, const std::string& headScanID);
    // The page values, sitemaps and robots.txt files of two scans compared.
    // Does not check that both belong to one project.
    ScanValueChanges valueChanges(const std::string& baseScanID, const std::string& headScanID,
                                  std::int64_t minimumWordCountChange);

    // --- Findings -----------------------------------------------------------

    // One page of the findings that match, in report order, at least one per
    // page. Throws scanNotFound and invalidCursor.
    FindingPage findings(const std::string& scanID, const FindingFilter& filter,
                         const std::optional<std::string>& cursor, std::int64_t limit);
    // Every finding of the scan, in report order.
    std::vector<Finding> allFindings(const std::string& scanID);
    // The same findings with their evidence left as stored, for a reader
    // that shows the evidence of only a few of them. Throws scanNotFound.
    StoredFindings allStoredFindings(const std::string& scanID);
    // The findings whose URL is exactly this one, in report order: what a
    // screen or tool showing one page reads. Throws scanNotFound.
    std::vector<Finding> findingsAt(const std::string& scanID, const std::string& url);

    // --- Rows one at a time, for what must not hold a whole scan (exports) --
    // `visit` runs inside the read and must not call the store; what it
    // throws ends the read and is thrown on.

    // Every finding of the scan in report order, each decoded as it is
    // visited. Throws scanNotFound.
    void forEachFinding(const std::string& scanID,
                        const std::function<void(const Finding&)>& visit);
    // Every page in ascending URL order, each decoded as it is visited.
    // Throws scanNotFound, and DecodeError at the first page that does not
    // read, after the pages before it were visited.
    void forEachPage(const std::string& scanID,
                     const std::function<void(const PageSnapshot&)>& visit);

    // The opaque cursor of a finding row id, and back (nothing when the text
    // is not a cursor).
    static std::string encodeCursor(std::int64_t rowID);
    static std::optional<std::int64_t> decodeCursor(std::string_view cursor);

private:
    // One read: a read connection inside its read transaction, so that every
    // statement sees the same committed state, and the deletions counted when
    // it began, so that nothing it works out is kept for a scan deleted since.
    struct Reading {
        SQLiteConnection& db;
        std::uint64_t deletions = 0;
    };
    template <typename Body>
    auto read(Body&& body);

    // The path, its file made for the user alone when missing, and read
    // first when it is still in the rollback journal: refused unless ours.
    static const std::string& withPrivateDatabaseFile(const std::string& path);
    // Whether the file's header says it is in the rollback journal.
    static bool inRollbackJournal(const std::string& path);
    // Throws databaseFromNewerVersion or notAScanDatabase for a database
    // that is not ours to change.
    static void refuseUnlessOurs(SQLiteConnection& db);
    void migrate();
    static bool isRunning(SQLiteConnection& db, const std::string& scanID);
    static ScanRecord scanRow(SQLiteConnection& db, const std::string& id);
    // The facts as stored, absent for a column without bytes; kept for a
    // finished scan once they read. Throws scanNotFound and DecodeError.
    using StoredFacts = std::optional<CrawlFacts>;
    std::shared_ptr<const StoredFacts> storedFacts(Reading& reading, const std::string& scanID);
    CrawlFacts strictFacts(Reading& reading, const std::string& scanID);
    std::optional<CrawlFacts> lenientFacts(Reading& reading, const std::string& scanID);
    std::vector<PageSnapshot> scanPages(Reading& reading, const std::string& scanID);
    // The snapshots without the scan check, and keeping nothing.
    static std::vector<PageSnapshot> decodedPages(SQLiteConnection& db, const std::string& scanID);
    // The codes of the findings on each URL, site-wide codes left out.
    static PageIndexingStatus::CodesByURL findingCodesByURL(SQLiteConnection& db,
                                                            const std::string& scanID);
    std::shared_ptr<const IndexabilityByURL> indexabilityOf(Reading& reading,
                                                            const std::string& scanID);
    // What the scan read, for comparing `findings`, its own; the reading
    // asks for the resource coverage through `reading` while it is in use.
    ScanReading readingOf(Reading& reading, const ScanRecord& record, ScanReading::Role role,
                          const std::vector<Finding>& findings);
    // What the scan's resource checks looked at; nothing when its start
    // address does not parse.
    ResourceCheckCoverage resourceCoverageOf(Reading& reading, const ScanRecord& record);
    std::shared_ptr<const IndexingStatusByURL> indexingStatusesOf(Reading& reading,
                                                                  const std::string& scanID);
    FindingPage findingPage(Reading& reading, const std::string& scanID,
                            const FindingFilter& filter, const std::optional<std::string>& cursor,
                            std::int64_t limit);
    static std::vector<Finding> allFindingsOf(SQLiteConnection& db, const std::string& scanID);
    // Every finding row of the scan in row id order, which is report order.
    static SQLiteStatement allFindingRows(SQLiteConnection& db, const std::string& scanID);
    // The findings of the rows the statement gives, in its order.
    static std::vector<Finding> readFindings(SQLiteStatement& rows);
    // The scan's findings counted by code and severity, kept for a finished scan.
    std::shared_ptr<const FindingCounts> findingCounts(Reading& reading, const ScanRecord& scan);
    // The number of findings that match: from the scan's counts when the
    // filter allows, else counted once and kept for a finished scan.
    std::int64_t findingTotal(Reading& reading, const ScanRecord& scan, const FindingFilter& filter,
                              const std::string& where, const std::vector<SQLiteValue>& parameters);

    // What is kept of a finished scan, which can no longer change, until it
    // or its project is deleted.
    using StatusCodeCounts = std::map<std::int64_t, std::int64_t>;
    using LinkGraphView = std::optional<InternalLinkGraph>;
    using StoredViews = std::optional<StoredScanViews>;
    using LinkFigures = std::optional<StoredScanViews::LinkGraphFigures>;
    using LinkPlacesView = std::optional<LinkPlacesByURL>;
    struct Views {
        std::shared_ptr<const StoredFacts> facts;
        // For answers about one URL, where the whole facts are not kept.
        std::shared_ptr<const PackedCrawlFacts> packedFacts;
        std::shared_ptr<const IndexabilityByURL> indexability;
        std::shared_ptr<const IndexingStatusByURL> indexingStatuses;
        std::shared_ptr<const StatusCodeCounts> statusCodeCounts;
        std::shared_ptr<const LinkGraphView> linkGraph;
        std::shared_ptr<const FindingCounts> findingCounts;
        std::shared_ptr<const StoredViews> stored;
        std::shared_ptr<const LinkFigures> linkFigures;
        std::shared_ptr<const LinkPlacesView> linkPlaces;
        // Totals of the filters FindingCounts cannot answer, by filter.
        std::map<std::string, std::int64_t> filterTotals;
    };
    // Every view of a scan being saved, worked out from its results, with
    // the stored form of those a reader in another process needs first;
    // nothing when pages repeat a URL (the rows then hold fewer pages than
    // the list, so views of the list would describe pages the scan does not
    // hold).
    struct ResultViews {
        Views views;
        std::string storedText;
        std::vector<std::string> pageTexts; // one per page, in the list's order
        // Where each page's inbound links come from, in the same order; empty
        // when the scan has no graph.
        std::vector<std::string> inboundTexts;
    };
    // What the views need of the findings, taken before anything else, so
    // that the findings can go once they are written.
    struct FindingsDigest {
        PageIndexingStatus::CodesByURL codesByURL;
        std::vector<StoredScanViews::FindingCount> counts;

        static FindingsDigest of(const std::vector<Finding>& findings);
    };
    // The views of a save being worked out beside its writing: `digested`
    // is ready once they no longer need the findings.
    struct PendingViews {
        std::future<void> digested;
        std::future<std::optional<ResultViews>> views;
    };
    // Writes the findings and frees them once the views have digested them,
    // then waits for the views the pages need and writes the pages, freeing
    // each once its text is made; returns the views.
    std::optional<ResultViews>
    writeResults(const std::string& scanID, ScanStatus status,
                 const std::optional<std::string>& stopReason, std::vector<PageSnapshot>& pages,
                 const CrawlFacts& facts, std::vector<Finding>& findings,
                 const std::optional<JavaScriptDependency>& javaScriptDependency,
                 const ScanSummary& summary, PendingViews& pendingViews);
    class LogWriteback;
    void writeFindings(const std::string& scanID, std::vector<Finding>& findings,
                       LogWriteback& writeback);
    void writePages(const std::string& scanID, std::vector<PageSnapshot>& pages,
                    const std::optional<ResultViews>& views, LogWriteback& writeback);
    std::optional<ResultViews> resultViews(const ScanRecord& scan,
                                           const std::vector<PageSnapshot>& pages,
                                           const CrawlFacts& facts, FindingsDigest findings,
                                           std::optional<InternalLinkGraph::Unquoted> linkGraph);
    std::shared_ptr<const LinkGraphView> linkGraphOf(Reading& reading, const std::string& scanID);
    // The views stored at the finished scan's save, kept once read; absent
    // for a running scan, one saved before they were stored, or a document
    // that does not read.
    std::shared_ptr<const StoredViews> storedViews(Reading& reading, const ScanRecord& scan);
    // The views stored with each page, by URL, beside the scan's; nothing
    // when the scan stored none or one of them does not read.
    using StoredPageViewsByURL = std::map<std::string, StoredPageViews>;
    std::optional<StoredPageViewsByURL> storedPageViews(Reading& reading, const ScanRecord& scan,
                                                        const std::set<std::string>* urls);
    // The same for the indexability of the pages named alone.
    std::optional<IndexabilityByURL> storedIndexability(Reading& reading, const ScanRecord& scan,
                                                        const std::set<std::string>& urls);
    // Keeps every view the stored page views give, when there are any.
    bool keepStoredPageViews(Reading& reading, const ScanRecord& scan);
    // Under the views' lock: the kept view, or null.
    template <typename View>
    std::shared_ptr<const View> kept(std::shared_ptr<const View> Views::*view,
                                     const std::string& scanID);
    // Keeps a view of a finished scan unless the scan was deleted after the
    // reading began.
    template <typename View>
    void keep(const Reading& reading, std::shared_ptr<const View> Views::*view,
              const std::string& scanID, std::shared_ptr<const View> value);
    // The kept view of a scan, or one computed from its record and pages,
    // kept (with the other views of those pages) unless the scan is running.
    template <typename View, typename Compute>
    std::shared_ptr<const View> cachedView(Reading& reading,
                                           std::shared_ptr<const View> Views::*view,
                                           const std::string& scanID, Compute&& compute);
    // Keeps each view of the finished scan's pages that is not kept yet;
    // one whose other inputs do not read is left to its own reader.
    void keepPageViews(Reading& reading, const ScanRecord& scan,
                       const std::vector<PageSnapshot>& pages);
    // After a delete: one scan's views, or every scan's.
    void dropViews(const std::optional<std::string>& scanID);
    // Under the views' lock: the scan's link graph is the most recently
    // used, and the graphs beyond keptGraphs go.
    void usedGraph(const std::string& scanID);
    // Rolls back the writer's transaction, ignoring a failure of the rollback itself.
    void rollback() noexcept;

    std::mutex m_writeMutex;
    SQLiteConnection m_db; // the one writing connection
    ReadConnections m_readers;
    WALCheckpointer m_checkpointer; // after a save, so the save need not copy the log
    UnrecordedFailures m_unrecordedFailures;
    std::shared_ptr<const Clock> m_clock;
    IdentifierFunction m_makeID;
    std::mutex m_viewsMutex;
    std::map<std::string, Views> m_views;
    std::vector<std::string> m_graphOrder; // least recently used first
    std::uint64_t m_deletions = 0;         // under m_viewsMutex
};

template <typename Body>
auto ScanStore::read(Body&& body) {
    std::uint64_t deletions = 0;
    {
        std::lock_guard lock(m_viewsMutex);
        deletions = m_deletions;
    }
    const ReadConnections::Lease lease = m_readers.lease();
    Reading reading{lease.connection(), deletions};
    reading.db.execute("BEGIN");
    try {
        if constexpr (std::is_void_v<decltype(body(reading))>) {
            body(reading);
            reading.db.execute("COMMIT");
        } else {
            auto result = body(reading);
            reading.db.execute("COMMIT");
            return result;
        }
    } catch (...) {
        try {
            reading.db.execute("ROLLBACK");
        } catch (...) {
            // The failure that led here is the one worth reporting.
        }
        throw;
    }
}

template <typename View>
inline std::shared_ptr<const View> ScanStore::kept(std::shared_ptr<const View> Views::*view,
                                                   const std::string& scanID) {
    std::lock_guard lock(m_viewsMutex);
    const auto found = m_views.find(scanID);
    if (found == m_views.end() || !(found->second.*view))
        return nullptr;
    if constexpr (std::is_same_v<View, LinkGraphView>)
        usedGraph(scanID);
    return found->second.*view;
}

template <typename View>
inline void ScanStore::keep(const Reading& reading, std::shared_ptr<const View> Views::*view,
                            const std::string& scanID, std::shared_ptr<const View> value) {
    std::lock_guard lock(m_viewsMutex);
    if (m_deletions != reading.deletions)
        return;
    m_views[scanID].*view = std::move(value);
    if constexpr (std::is_same_v<View, LinkGraphView>)
        usedGraph(scanID);
}

} // namespace vantorel
