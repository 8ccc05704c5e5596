#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/SQLite/SQLiteFileHeader.h>
#include <VantorelStore/Store/ScanStore.h>

#include <array>
#include <string_view>

namespace vantorel {

// Never edit a script once released: a database records only how many ran.
const std::array<std::string_view, 6> ScanStore::migrations = {
    R"sql(CREATE TABLE projects (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    start_url TEXT NOT NULL UNIQUE,
    created_at REAL NOT NULL
);
CREATE TABLE scans (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    start_url TEXT NOT NULL,
    scope TEXT NOT NULL,
    max_pages INTEGER NOT NULL,
    render_javascript INTEGER NOT NULL,
    status TEXT NOT NULL,
    stop_reason TEXT,
    error TEXT,
    started_at REAL NOT NULL,
    finished_at REAL,
    pages_analyzed INTEGER,
    critical INTEGER,
    warning INTEGER,
    info INTEGER,
    counts_by_code TEXT,
    facts TEXT
);
CREATE INDEX scans_project ON scans(project_id, started_at DESC);
CREATE TABLE pages (
    scan_id TEXT NOT NULL REFERENCES scans(id) ON DELETE CASCADE,
    url TEXT NOT NULL,
    status_code INTEGER NOT NULL,
    snapshot TEXT NOT NULL,
    PRIMARY KEY (scan_id, url)
);
CREATE TABLE findings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    scan_id TEXT NOT NULL REFERENCES scans(id) ON DELETE CASCADE,
    code TEXT NOT NULL,
    severity TEXT NOT NULL,
    url TEXT NOT NULL,
    subject TEXT NOT NULL,
    detail TEXT NOT NULL
);
CREATE INDEX findings_scan ON findings(scan_id, id);
CREATE INDEX findings_scan_url ON findings(scan_id, url);
)sql",
    "ALTER TABLE findings ADD COLUMN source TEXT;\n"
    "ALTER TABLE scans ADD COLUMN javascript_dependency TEXT;",
    "ALTER TABLE findings ADD COLUMN evidence TEXT;",
    "ALTER TABLE scans ADD COLUMN high INTEGER;",
    // Views of a finished scan and of each of its pages worked out at its
    // save (StoredScanViews, StoredPageViews).
    "ALTER TABLE scans ADD COLUMN views TEXT;\n"
    "ALTER TABLE pages ADD COLUMN views TEXT;",
    // Each page's position in its scan and where the links pointing at it
    // come from, so one page's inbound links are read from a few rows
    // (StoredInboundLinks).
    "ALTER TABLE pages ADD COLUMN ordinal INTEGER;\n"
    "ALTER TABLE pages ADD COLUMN inbound TEXT;\n"
    "CREATE INDEX pages_scan_ordinal ON pages(scan_id, ordinal);",
};

static_assert(std::tuple_size_v<decltype(ScanStore::migrations)> ==
              ScanStore::supportedSchemaVersion);

bool ScanStore::inRollbackJournal(const std::string& path) {
    const auto header = SQLiteFileHeader::read(path);
    return header && header->writeVersion == 1;
}

void ScanStore::refuseUnlessOurs(SQLiteConnection& db) {
    const std::int64_t version = db.userVersion();
    // No release writes a negative version; such a file is not ours to change.
    if (version > supportedSchemaVersion || version < 0)
        throw ScanStoreError::databaseFromNewerVersion(version, supportedSchemaVersion);
    const auto counts = db.query(
        "SELECT count(*), coalesce(sum(name IN ('projects', 'scans', 'pages', 'findings')), 0) "
        "FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    const std::int64_t* tables = counts.at(0).values.at(0).asInteger();
    const std::int64_t* ours = counts.at(0).values.at(1).asInteger();
    // A new file has no tables; every version of ours has these four.
    if (version == 0 ? !tables || *tables != 0 : !ours || *ours != 4)
        throw ScanStoreError::notAScanDatabase();
}

void ScanStore::migrate() {
    refuseUnlessOurs(m_db);
    const std::int64_t version = m_db.userVersion();
    if (version == supportedSchemaVersion)
        return;
    // DDL is transactional in SQLite: a failing script takes the earlier
    // ones of this run back with it, and the version moves only at the end.
    m_db.execute("BEGIN IMMEDIATE");
    try {
        for (std::int64_t next = version + 1; next <= supportedSchemaVersion; ++next)
            m_db.execute(std::string(migrations[static_cast<std::size_t>(next - 1)]));
        m_db.setUserVersion(supportedSchemaVersion);
        m_db.execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
}

} // namespace vantorel
