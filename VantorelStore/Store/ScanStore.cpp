#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/Support/AllocatorSettings.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/Store/ScanStore.h>
#include <VantorelStore/Store/StoredRows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vantorel {

namespace {

const std::string scanSelection = std::string("SELECT ") + StoredRows::scanColumns + " FROM scans";

// The writing connection set for a save's one transaction of up to hundreds
// of megabytes, and back to its own settings after it. The rows go in in
// rowid order and are written to the log once whatever the cache holds; a
// cache of 4 MiB keeps the trees' inner pages and the leaves being filled,
// and more would only hold written pages until the commit (64 MiB of them
// were a sixth of a 10,000-page scan's peak, for a log no smaller). And the
// log is copied back into the database by the store's checkpointer once the
// save has committed, not by the commit itself.
class LargeTransaction {
public:
    explicit LargeTransaction(SQLiteConnection& db)
        : m_db(db)
        , m_restore("PRAGMA cache_size = " + setting(db, "cache_size") +
                    "; PRAGMA wal_autocheckpoint = " + setting(db, "wal_autocheckpoint") +
                    "; PRAGMA temp_store = " + setting(db, "temp_store") +
                    "; PRAGMA shrink_memory") {
        // Each statement that may stop half-way keeps the pages it changes in
        // a statement journal; beyond a few pages that goes to a temporary
        // file, and the save's statements together wrote five times the
        // database into it. Kept in memory, it holds one statement's pages.
        m_db.execute(
            "PRAGMA cache_size = -4096; PRAGMA wal_autocheckpoint = 0; PRAGMA temp_store = MEMORY");
    }
    ~LargeTransaction() {
        try {
            m_db.execute(m_restore);
        } catch (...) {
            // Settings of the connection only; the save's outcome stands.
        }
    }
    LargeTransaction(const LargeTransaction&) = delete;
    LargeTransaction& operator=(const LargeTransaction&) = delete;

private:
    static std::string setting(SQLiteConnection& db, const std::string& name) {
        const auto rows = db.query("PRAGMA " + name);
        const auto* value = rows.at(0).values.at(0).asInteger();
        return Text::integerText(value ? *value : 0);
    }

    SQLiteConnection& m_db;
    const std::string m_restore;
};

// Frees what it is given on a thread of its own, joined when it goes, and
// hands the memory back to the system: the writer does not wait while tens
// of thousands of records are taken apart, and what they held does not stay
// resident, in the arenas of the threads that made them, for the rest of
// the save. Where no thread can be had, it is freed at once.
template <typename Value>
class ReleasedApart {
public:
    explicit ReleasedApart(Value&& value) {
        try {
            m_thread = std::jthread([released = std::move(value)]() mutable {
                Value().swap(released);
                handFreedMemoryBack();
            });
        } catch (const std::system_error&) {
        }
    }

private:
    std::jthread m_thread;
};

} // namespace

// Starts the log's new pages on their way to the disk every few tens of
// megabytes a save binds, on a thread of its own, since sending them is
// the system's work and not the writer's: the commit, which waits until the
// log is on the disk, then no longer waits for hundreds of megabytes at
// once. What reaches the disk, and when the save counts as committed, stay
// as they were.
class ScanStore::LogWriteback {
public:
    explicit LogWriteback(const SQLiteConnection& db)
        : m_path(db.logPath()) {
        if (m_path)
            m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    LogWriteback(const LogWriteback&) = delete;
    LogWriteback& operator=(const LogWriteback&) = delete;

    void wrote(std::size_t bytes) {
        m_unsent += bytes;
        if (m_unsent < bytesPerWriteback || !m_path)
            return;
        m_unsent = 0;
        {
            std::lock_guard lock(m_mutex);
            m_requested = true;
        }
        m_wake.notify_one();
    }

private:
    static constexpr std::size_t bytesPerWriteback = std::size_t{32} << 20;

    void run(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        while (m_wake.wait(lock, stop, [this] { return m_requested; })) {
            m_requested = false;
            lock.unlock();
            // SQLite keeps no locks on the log file itself (they are in the
            // shared-memory file), so a descriptor of our own may come and go.
            const int log = ::open(m_path->c_str(), O_RDONLY | O_CLOEXEC);
            if (log >= 0) {
                ::sync_file_range(log, 0, 0, SYNC_FILE_RANGE_WRITE);
                ::close(log);
            }
            lock.lock();
        }
    }

    const std::optional<std::string> m_path;
    std::size_t m_unsent = 0;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_requested = false;
    std::jthread m_thread; // last: stopped and joined first
};

namespace {

// The INSERT of that many findings.
constexpr std::size_t findingsPerStatement = 32;
constexpr std::size_t findingInsertColumns = 8;
std::string findingInsert(std::size_t rows) {
    std::string sql =
        "INSERT INTO findings (scan_id, code, severity, url, subject, detail, source, "
        "evidence) VALUES ";
    for (std::size_t row = 0; row < rows; ++row)
        sql += row == 0 ? "(?, ?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?, ?)";
    return sql;
}

// Lower-cased, without one leading "www.".
std::string comparableHost(std::string_view host) {
    std::string lowered = Text::lowercased(host);
    if (lowered.starts_with("www."))
        lowered.erase(0, 4);
    return lowered;
}

} // namespace

// Scan data is the user's alone: a new database file is made readable by
// its owner only (SQLite gives the -wal and -shm files the same mode). An
// existing file, even one that turns out not to be a database, is left as
// it is; a folder the user may not write fails with the file system's
// error, and any other path SQLite cannot open is left to SQLite's own.
//
// The writing connection switches a file to the write-ahead log as it
// opens it; a file still in the rollback journal (a foreign one, or one of
// a release to come) is therefore first read through a connection that only
// reads, and refused as it is unless it is ours. A file already in the log
// is checked on the writing connection, before any script runs.
const std::string& ScanStore::withPrivateDatabaseFile(const std::string& path) {
    if (path == ":memory:")
        return path;
    const int file =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file >= 0)
        ::close(file);
    else if (errno == EACCES || errno == EPERM || errno == EROFS)
        throw std::filesystem::filesystem_error("cannot create the scan database", path,
                                                std::error_code(errno, std::generic_category()));
    if (inRollbackJournal(path)) {
        SQLiteConnection reader(path, SQLiteConnection::Access::readOnly);
        refuseUnlessOurs(reader);
    }
    return path;
}

ScanStore::ScanStore(const std::string& path, std::shared_ptr<const Clock> clock,
                     IdentifierFunction makeID)
    : m_db(withPrivateDatabaseFile(path))
    , m_readers(path, m_db, m_writeMutex)
    , m_checkpointer(path)
    , m_unrecordedFailures(path)
    , m_clock(std::move(clock))
    , m_makeID(std::move(makeID)) {
    migrate();
}

std::int64_t ScanStore::schemaVersion() {
    return read([](Reading& reading) { return reading.db.userVersion(); });
}

void ScanStore::rollback() noexcept {
    try {
        m_db.execute("ROLLBACK");
    } catch (...) {
        // The failure that led here is the one worth reporting.
    }
}

// --- Projects ----------------------------------------------------------------

Project ScanStore::project(const std::string& startURL) {
    std::lock_guard lock(m_writeMutex);
    const auto rows = m_db.query(std::string("SELECT ") + StoredRows::projectColumns +
                                     " FROM projects WHERE start_url = ?",
                                 {SQLiteValue::text(startURL)});
    if (!rows.empty())
        return StoredRows::project(rows.front());
    std::string name = startURL;
    if (const auto url = URL::parse(startURL); url && url->host())
        name = *url->host();
    Project created{m_makeID(), std::move(name), startURL, m_clock->now()};
    m_db.run("INSERT INTO projects (id, name, start_url, created_at) VALUES (?, ?, ?, ?)",
             {SQLiteValue::text(created.id), SQLiteValue::text(created.name),
              SQLiteValue::text(created.startURL), StoredRows::dateValue(created.createdAt)});
    return created;
}

std::vector<Project> ScanStore::projects() {
    return read([](Reading& reading) {
        std::vector<Project> result;
        for (const auto& row :
             reading.db.query(std::string("SELECT ") + StoredRows::projectColumns +
                              " FROM projects ORDER BY name, start_url"))
            result.push_back(StoredRows::project(row));
        return result;
    });
}

void ScanStore::deleteProject(const std::string& id) {
    {
        std::lock_guard lock(m_writeMutex);
        // Scans, pages and findings go by cascade.
        if (m_db.run("DELETE FROM projects WHERE id = ?", {SQLiteValue::text(id)}) != 1)
            throw ScanStoreError::projectNotFound(id);
    }
    dropViews(std::nullopt);
}

// --- Scans -------------------------------------------------------------------

ScanRecord ScanStore::createScan(const std::string& projectID, const std::string& startURL,
                                 CrawlScope scope, std::int64_t maxPages, bool renderJavaScript) {
    std::lock_guard lock(m_writeMutex);
    ScanRecord record;
    record.id = m_makeID();
    record.startedAt = m_clock->now();
    record.projectID = projectID;
    record.startURL = startURL;
    record.scope = scope;
    record.maxPages = maxPages;
    record.renderJavaScript = renderJavaScript;
    record.status = ScanStatus::running;
    try {
        m_db.run("INSERT INTO scans (id, project_id, start_url, scope, max_pages, "
                 "render_javascript, status, started_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {SQLiteValue::text(record.id), SQLiteValue::text(projectID),
                  SQLiteValue::text(startURL), SQLiteValue::text(std::string(rawValue(scope))),
                  SQLiteValue::integer(maxPages), SQLiteValue::integer(renderJavaScript ? 1 : 0),
                  SQLiteValue::text(std::string(rawValue(ScanStatus::running))),
                  StoredRows::dateValue(record.startedAt)});
    } catch (const SQLiteError& error) {
        // In practice the foreign key to a project that does not exist.
        if (error.code() == SQLiteError::constraint)
            throw ScanStoreError::projectNotFound(projectID);
        throw;
    }
    return record;
}

void ScanStore::saveResults(const std::string& scanID, ScanStatus status,
                            const std::optional<std::string>& stopReason,
                            std::vector<PageSnapshot> pages, const CrawlFacts& facts,
                            std::vector<Finding> findings,
                            const std::optional<JavaScriptDependency>& javaScriptDependency,
                            std::optional<InternalLinkGraph::Unquoted> linkGraph) {
    const ScanSummary summary =
        ScanSummary::make(static_cast<std::int64_t>(pages.size()), findings);
    // Worked out on threads of their own while the findings are written,
    // which do not need them, since the link graph takes a while; whatever
    // fails here is only left to the first reader. The row is read before
    // the writers' lock is taken. Of the findings the views need only their
    // codes by URL and their counts, taken first.
    std::optional<ScanRecord> record;
    try {
        record = read([&](Reading& reading) { return scanRow(reading.db, scanID); });
        record->status = status;
    } catch (...) {
        record = std::nullopt;
    }
    std::promise<void> digested;
    PendingViews pendingViews{digested.get_future(), {}};
    pendingViews.views =
        std::async(std::launch::async | std::launch::deferred, [&]() -> std::optional<ResultViews> {
            std::optional<FindingsDigest> digest;
            try {
                if (record)
                    digest = FindingsDigest::of(findings);
            } catch (...) {
            }
            digested.set_value();
            try {
                return digest ? resultViews(*record, pages, facts, std::move(*digest),
                                            std::move(linkGraph))
                              : std::nullopt;
            } catch (...) {
                return std::nullopt;
            }
        });
    std::optional<ResultViews> views;
    std::lock_guard lock(m_writeMutex);
    const LargeTransaction large(m_db);
    m_db.execute("BEGIN IMMEDIATE");
    try {
        if (!isRunning(m_db, scanID))
            throw ScanStoreError::scanNotRunning(scanID);
        views = writeResults(scanID, status, stopReason, pages, facts, findings,
                             javaScriptDependency, summary, pendingViews);
        m_db.execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
    // Still under the writers' lock, so no deletion of the scan comes between.
    if (views) {
        std::lock_guard viewsLock(m_viewsMutex);
        m_views[scanID] = std::move(views->views);
        usedGraph(scanID);
    }
    m_checkpointer.request();
}

std::optional<ScanStore::ResultViews> ScanStore::writeResults(
    const std::string& scanID, ScanStatus status, const std::optional<std::string>& stopReason,
    std::vector<PageSnapshot>& pages, const CrawlFacts& facts, std::vector<Finding>& findings,
    const std::optional<JavaScriptDependency>& javaScriptDependency, const ScanSummary& summary,
    PendingViews& pendingViews) {
    // One statement per table for the whole save, each row bound without
    // copying its texts; the JSON is written from the records themselves,
    // on workers ahead of this thread. The findings go first, while the
    // pages' views are still being worked out.
    //
    // Row ids rise in report order, which is the order the finding query
    // returns; the findings are walked in it, not copied into it, many to a
    // statement: each run of a statement costs about a row again (the
    // table's id counter, the statement's own journal).
    LogWriteback writeback(m_db);
    writeFindings(scanID, findings, writeback);
    // Worked out on this thread, the views are made whole now; on their own,
    // they have taken what they need of the findings by the time these are
    // written.
    std::optional<ResultViews> views;
    const bool viewsHere =
        pendingViews.views.wait_for(std::chrono::seconds(0)) == std::future_status::deferred;
    if (viewsHere)
        views = pendingViews.views.get();
    else
        pendingViews.digested.wait();
    const ReleasedApart<std::vector<Finding>> writtenFindings(std::move(findings));
    // The pages need the views, which are worked out meanwhile. A later
    // page with the same URL replaces an earlier one.
    if (!viewsHere)
        views = pendingViews.views.get();
    writePages(scanID, pages, views, writeback);
    m_db.run("UPDATE scans SET status = ?, stop_reason = ?, finished_at = ?, pages_analyzed = ?, "
             "critical = ?, warning = ?, info = ?, counts_by_code = ?, facts = ?, "
             "javascript_dependency = ?, high = ?, views = ? WHERE id = ?",
             {SQLiteValue::text(std::string(rawValue(status))),
              SQLiteValue::optionalText(stopReason), StoredRows::dateValue(m_clock->now()),
              SQLiteValue::integer(summary.pagesAnalyzed), SQLiteValue::integer(summary.critical),
              SQLiteValue::integer(summary.warning), SQLiteValue::integer(summary.info),
              SQLiteValue::text(StoredRows::jsonText(json::encode(summary.countsByCode))),
              SQLiteValue::text(StoredRows::jsonText(facts.toJSON())),
              javaScriptDependency
                  ? SQLiteValue::text(StoredRows::jsonText(javaScriptDependency->toJSON()))
                  : SQLiteValue::null(),
              SQLiteValue::integer(summary.high),
              views ? SQLiteValue::text(views->storedText) : SQLiteValue::null(),
              SQLiteValue::text(scanID)});
    return views;
}

void ScanStore::writeFindings(const std::string& scanID, std::vector<Finding>& findings,
                              LogWriteback& writeback) {
    const std::vector<std::size_t> order = Finding::reportOrder(findings);
    RowTexts<std::optional<std::string>> evidenceTexts = StoredRows::evidenceTexts(findings, order);
    SQLiteStatement insertFindings = m_db.prepare(findingInsert(findingsPerStatement));
    std::array<std::optional<std::string>, findingsPerStatement> evidence;
    for (std::size_t first = 0; first < order.size(); first += findingsPerStatement) {
        const std::size_t rows = std::min(findingsPerStatement, order.size() - first);
        if (rows < findingsPerStatement)
            insertFindings = m_db.prepare(findingInsert(rows));
        for (std::size_t row = 0; row < rows; ++row) {
            const Finding& finding = findings[order[first + row]];
            // Bound without a copy, so kept until the statement has run.
            evidence[row] = std::move(evidenceTexts.next());
            const int column = static_cast<int>(row * findingInsertColumns);
            insertFindings.bindText(column + 1, scanID);
            insertFindings.bindText(column + 2, rawValue(finding.code));
            insertFindings.bindText(column + 3, rawValue(finding.severity));
            insertFindings.bindText(column + 4, finding.url);
            insertFindings.bindText(column + 5, finding.subject);
            insertFindings.bindText(column + 6, finding.detail);
            if (finding.source)
                insertFindings.bindText(column + 7, rawValue(*finding.source));
            else
                insertFindings.bindNull(column + 7);
            if (evidence[row])
                insertFindings.bindUTF8Text(column + 8, *evidence[row]);
            else
                insertFindings.bindNull(column + 8);
            writeback.wrote(finding.detail.size() + (evidence[row] ? evidence[row]->size() : 0));
        }
        insertFindings.step();
        insertFindings.reset();
    }
}

void ScanStore::writePages(const std::string& scanID, std::vector<PageSnapshot>& pages,
                           const std::optional<ResultViews>& views, LogWriteback& writeback) {
    SQLiteStatement insertPage =
        m_db.prepare("INSERT OR REPLACE INTO pages (scan_id, url, status_code, snapshot, views, "
                     "ordinal, inbound) VALUES (?, ?, ?, ?, ?, ?, ?)");
    RowTexts<std::string> snapshots = StoredRows::snapshotTexts(pages);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const PageSnapshot& page = pages[index];
        const std::string& snapshot = snapshots.next();
        insertPage.bindText(1, scanID);
        insertPage.bindText(2, page.url);
        insertPage.bindInteger(3, page.statusCode);
        insertPage.bindUTF8Text(4, snapshot);
        // The views refer to pages by their position, so they come with it.
        if (views) {
            insertPage.bindText(5, views->pageTexts[index]);
            insertPage.bindInteger(6, static_cast<std::int64_t>(index));
        } else {
            insertPage.bindNull(5);
            insertPage.bindNull(6);
        }
        if (views && !views->inboundTexts.empty())
            insertPage.bindText(7, views->inboundTexts[index]);
        else
            insertPage.bindNull(7);
        insertPage.step();
        insertPage.reset();
        writeback.wrote(snapshot.size());
    }
}

void ScanStore::failScan(const std::string& id, const std::string& error) {
    std::lock_guard lock(m_writeMutex);
    if (!isRunning(m_db, id))
        throw ScanStoreError::scanNotRunning(id);
    try {
        m_db.run("UPDATE scans SET status = ?, error = ?, finished_at = ? WHERE id = ?",
                 {SQLiteValue::text(std::string(rawValue(ScanStatus::failed))),
                  SQLiteValue::text(error), StoredRows::dateValue(m_clock->now()),
                  SQLiteValue::text(id)});
    } catch (const SQLiteError& failure) {
        if (failure.code() != SQLiteError::busy)
            throw;
        // The process may be ending: kept where the next launch finds it.
        m_unrecordedFailures.add(id, error);
    }
}

std::int64_t ScanStore::markRunningScansInterrupted() {
    std::lock_guard lock(m_writeMutex);
    std::int64_t changed = 0;
    for (const auto& [id, error] : m_unrecordedFailures.kept())
        changed += m_db.run(
            "UPDATE scans SET status = ?, error = ?, finished_at = ? WHERE id = ? AND status = ?",
            {SQLiteValue::text(std::string(rawValue(ScanStatus::failed))), SQLiteValue::text(error),
             StoredRows::dateValue(m_clock->now()), SQLiteValue::text(id),
             SQLiteValue::text(std::string(rawValue(ScanStatus::running)))});
    m_unrecordedFailures.clear();
    return changed + m_db.run("UPDATE scans SET status = ?, finished_at = ? WHERE status = ?",
                              {SQLiteValue::text(std::string(rawValue(ScanStatus::interrupted))),
                               StoredRows::dateValue(m_clock->now()),
                               SQLiteValue::text(std::string(rawValue(ScanStatus::running)))});
}

void ScanStore::waitForWriteLockUntil(std::chrono::steady_clock::time_point deadline) {
    m_db.waitForLocksUntil(deadline);
}

bool ScanStore::markScanInterrupted(const std::string& id) {
    std::lock_guard lock(m_writeMutex);
    return m_db.run("UPDATE scans SET status = ?, finished_at = ? WHERE id = ? AND status = ?",
                    {SQLiteValue::text(std::string(rawValue(ScanStatus::interrupted))),
                     StoredRows::dateValue(m_clock->now()), SQLiteValue::text(id),
                     SQLiteValue::text(std::string(rawValue(ScanStatus::running)))}) == 1;
}

void ScanStore::deleteScan(const std::string& id) {
    {
        std::lock_guard lock(m_writeMutex);
        // Pages and findings go by cascade.
        if (m_db.run("DELETE FROM scans WHERE id = ?", {SQLiteValue::text(id)}) != 1)
            throw ScanStoreError::scanNotFound(id);
    }
    dropViews(id);
}

void ScanStore::dropViews(const std::optional<std::string>& scanID) {
    std::lock_guard lock(m_viewsMutex);
    // A reading that began before the delete keeps nothing it works out.
    ++m_deletions;
    if (scanID) {
        m_views.erase(*scanID);
        std::erase(m_graphOrder, *scanID);
    } else {
        m_views.clear();
        m_graphOrder.clear();
    }
}

void ScanStore::usedGraph(const std::string& scanID) {
    std::erase(m_graphOrder, scanID);
    m_graphOrder.push_back(scanID);
    while (m_graphOrder.size() > keptGraphs) {
        if (const auto views = m_views.find(m_graphOrder.front()); views != m_views.end())
            views->second.linkGraph.reset();
        m_graphOrder.erase(m_graphOrder.begin());
    }
}

bool ScanStore::isRunning(const std::string& scanID) {
    return read([&](Reading& reading) { return isRunning(reading.db, scanID); });
}

bool ScanStore::isRunning(SQLiteConnection& db, const std::string& scanID) {
    const auto rows =
        db.query("SELECT status FROM scans WHERE id = ?", {SQLiteValue::text(scanID)});
    if (rows.empty())
        throw ScanStoreError::scanNotFound(scanID);
    const auto* status = rows.front().values.at(0).asText();
    return status && *status == rawValue(ScanStatus::running);
}

ScanRecord ScanStore::scan(const std::string& id) {
    return read([&](Reading& reading) { return scanRow(reading.db, id); });
}

ScanRecord ScanStore::scanRow(SQLiteConnection& db, const std::string& id) {
    const auto rows = db.query(scanSelection + " WHERE id = ?", {SQLiteValue::text(id)});
    if (rows.empty())
        throw ScanStoreError::scanNotFound(id);
    return StoredRows::scan(rows.front());
}

std::vector<ScanRecord> ScanStore::scans(const std::optional<std::string>& projectID,
                                         const std::optional<std::string>& host,
                                         std::int64_t limit) {
    std::string sql = scanSelection;
    std::vector<SQLiteValue> parameters;
    if (projectID) {
        sql += " WHERE project_id = ?";
        parameters.push_back(SQLiteValue::text(*projectID));
    }
    // Among equal start times, the later inserted scan first.
    sql += " ORDER BY started_at DESC, rowid DESC";
    std::vector<ScanRecord> records = read([&](Reading& reading) {
        std::vector<ScanRecord> rows;
        for (const auto& row : reading.db.query(sql, parameters))
            rows.push_back(StoredRows::scan(row));
        return rows;
    });
    if (host) {
        const std::string wanted = comparableHost(*host);
        std::erase_if(records, [&](const ScanRecord& record) {
            const auto url = URL::parse(record.startURL);
            return !url || !url->host() || comparableHost(*url->host()) != wanted;
        });
    }
    const auto kept = static_cast<std::size_t>(
        std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(records.size())));
    records.resize(kept);
    return records;
}

} // namespace vantorel
