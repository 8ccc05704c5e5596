/*
 * Tests which database files a ScanStore accepts, what it turns them into and which ones it must
 * leave as they were. A test typically writes a file with plain SQLite connections, has the
 * fixture's first store() call open it, and then looks at the outcome through a side connection or
 * the raw bytes of the file. The order matters: the file has to be written before the store opens
 * it, and the store closed before the bytes are compared. The last test turns from opening to
 * deletion and checks that child rows go with their scan or project.
 */
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelStore/Store/StoreTesting.h>
#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/Store/ScanStoreError.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace vantorel {
namespace {

using testing::StoreFixture;

// Takes the first column of the rows and ignores the others. That column must hold text in all
// rows, since the result of asText() is dereferenced without a check.
std::vector<std::string> texts(const std::vector<SQLiteRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(*row.values.at(0).asText());
    return result;
}

std::vector<std::string> columns(SQLiteConnection& db, const std::string& table) {
    return texts(
        db.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {SQLiteValue::text(table)}));
}

// Reads the main database file only, not the log beside it, so callers close the store first. A
// file that cannot be opened reads as an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A database as the release with `version` left it: the first scripts run
// by hand, with a project, a saved scan and a finding in the columns of that
// version.
void writeDatabaseAtVersion(const std::string& path, std::int64_t version) {
    SQLiteConnection db(path);
    // The script at index i leads from version i to i + 1: version 2 runs the scripts at 0 and 1,
    // and version 0 runs none.
    for (std::int64_t script = 0; script < version; ++script)
        db.execute(std::string(ScanStore::migrations[static_cast<std::size_t>(script)]));
    db.setUserVersion(version);
    // No script has run at version 0, so there are no tables to insert into.
    if (version == 0)
        return;
    // Without column names this needs projects to have exactly these four columns at whatever
    // version is written.
    db.execute("INSERT INTO projects VALUES ('p', 'example.com', 'https://example.com/', 10.5)");
    // The columns are named because later versions have more of them; the ones left out stay NULL.
    // 20.25 and 30.5 are exact in binary, so the dates can be compared for equality after the
    // round trip.
    db.execute("INSERT INTO scans (id, project_id, start_url, scope, max_pages, render_javascript, "
               "status, stop_reason, started_at, finished_at, pages_analyzed, critical, warning, "
               "info, counts_by_code, facts) VALUES ('s', 'p', 'https://example.com/', 'path', 50, "
               "1, 'completed', 'completed', 20.25, 30.5, 1, 0, 1, 0, "
               "'{\"title_too_long\":1}', NULL)");
    db.execute("INSERT INTO pages (scan_id, url, status_code, snapshot) VALUES ('s', "
               "'https://example.com/', 200, '{}')");
    db.execute("INSERT INTO findings (scan_id, code, severity, url, subject, detail) VALUES "
               "('s', 'title_too_long', 'warning', 'https://example.com/', '', 'Too long')");
}

// In table order, with the columns that later scripts append at the end. New and migrated files
// are both compared with this list, so the two ways to version 6 must give the same layout.
const std::vector<std::string> scanColumnsAtVersion6{"id",          "project_id",
                                                     "start_url",   "scope",
                                                     "max_pages",   "render_javascript",
                                                     "status",      "stop_reason",
                                                     "error",       "started_at",
                                                     "finished_at", "pages_analyzed",
                                                     "critical",    "warning",
                                                     "info",        "counts_by_code",
                                                     "facts",       "javascript_dependency",
                                                     "high",        "views"};
const std::vector<std::string> findingColumnsAtVersion6{
    "id", "scan_id", "code", "severity", "url", "subject", "detail", "source", "evidence"};

TEST(ScanDatabaseSchema, ANewFileGetsTheWholeSchemaReadableByItsOwnerOnly) {
    StoreFixture fixture;
    EXPECT_EQ(fixture.store().schemaVersion(), 6);

    auto db = fixture.sideConnection();
    // SQLite's own objects (sqlite_sequence, automatic indexes) are not counted.
    EXPECT_EQ(texts(db->query("SELECT type || ' ' || name FROM sqlite_master "
                              "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name")),
              (std::vector<std::string>{"index findings_scan", "index findings_scan_url",
                                        "index pages_scan_ordinal", "index scans_project",
                                        "table findings", "table pages", "table projects",
                                        "table scans"}));
    EXPECT_EQ(columns(*db, "projects"),
              (std::vector<std::string>{"id", "name", "start_url", "created_at"}));
    EXPECT_EQ(columns(*db, "scans"), scanColumnsAtVersion6);
    EXPECT_EQ(columns(*db, "pages"),
              (std::vector<std::string>{"scan_id", "url", "status_code", "snapshot", "views",
                                        "ordinal", "inbound"}));
    EXPECT_EQ(columns(*db, "findings"), findingColumnsAtVersion6);
    // WAL mode is recorded in the file itself, so a second connection reports what the store has
    // set.
    EXPECT_EQ(*db->query("PRAGMA journal_mode").at(0).values.at(0).asText(), "wal");

    // The log beside it holds the same data, and SQLite gives it the same mode.
    for (const std::string& file : {fixture.path(), fixture.path() + "-wal"}) {
        // SQLite removes the log when the last connection closes, so the store and db must both
        // still be open here.
        SCOPED_TRACE(file);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600, read and write
        // for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }

    // A private in-memory database gets the same schema and leaves no file.
    const auto before = std::filesystem::current_path();
    // Taken for an ordinary path, this name would create a file called ":memory:" in the working
    // directory, which the last check looks for.
    ScanStore memory(":memory:", std::make_shared<SystemClock>(), testing::countingIDs());
    EXPECT_EQ(memory.schemaVersion(), 6);
    EXPECT_FALSE(std::filesystem::exists(before / ":memory:"));
}

TEST(ScanDatabaseSchema, MigratesFromEveryEarlierVersionKeepingItsRows) {
    for (std::int64_t version = 0; version < ScanStore::supportedSchemaVersion; ++version) {
        SCOPED_TRACE(version);
        StoreFixture fixture;
        // Must come before the first store() call, which opens the file and migrates it.
        writeDatabaseAtVersion(fixture.path(), version);

        EXPECT_EQ(fixture.store().schemaVersion(), 6);
        auto db = fixture.sideConnection();
        EXPECT_EQ(columns(*db, "scans"), scanColumnsAtVersion6);
        EXPECT_EQ(columns(*db, "findings"), findingColumnsAtVersion6);
        // A file at version 0 had no rows to keep, so the store only has to come up empty, and
        // looking for scan "s" would fail.
        if (version == 0) {
            EXPECT_TRUE(fixture.store().projects().empty());
            continue;
        }
        // Old rows keep their values; what later scripts added reads as absent.
        const ScanRecord scan = fixture.store().scan("s");
        EXPECT_EQ(scan.scope, CrawlScope::path);
        EXPECT_TRUE(scan.renderJavaScript);
        EXPECT_EQ(scan.startedAt, dateFromSecondsSince1970(20.25));
        // Stops the test here if there is no summary, as the next checks dereference it.
        ASSERT_TRUE(scan.summary);
        EXPECT_EQ(scan.summary->warning, 1);
        // The column is NULL in an old row, as the count below confirms; the summary reads that as
        // zero.
        EXPECT_EQ(scan.summary->high, 0);
        EXPECT_EQ(scan.summary->countsByCode,
                  (std::map<std::string, std::int64_t>{{"title_too_long", 1}}));
        EXPECT_EQ(scan.javaScriptDependency, std::nullopt);
        EXPECT_EQ(fixture.store().allFindings("s"),
                  (std::vector<Finding>{Finding::make(IssueCode::titleTooLong,
                                                      "https://example.com/", "", "Too long")}));
        // The file holds a single scan, so a count of 1 means that migrating filled in none of
        // these columns.
        EXPECT_EQ(db->query("SELECT count(*) FROM scans WHERE high IS NULL AND "
                            "javascript_dependency IS NULL AND views IS NULL")
                      .at(0)
                      .values.at(0),
                  SQLiteValue::integer(1));
        EXPECT_EQ(db->query("SELECT count(*) FROM pages WHERE ordinal IS NULL AND inbound IS NULL")
                      .at(0)
                      .values.at(0),
                  SQLiteValue::integer(1));
    }
}

TEST(ScanDatabaseSchema, AFailingScriptTakesTheWholeStepBack) {
    StoreFixture fixture;
    writeDatabaseAtVersion(fixture.path(), 1);
    // The version-3 script cannot add a column that is already there.
    SQLiteConnection(fixture.path()).execute("ALTER TABLE findings ADD COLUMN evidence TEXT");

    try {
        fixture.store();
        FAIL() << "the migration succeeded";
    } catch (const SQLiteError& error) {
        // 1 is SQLITE_ERROR, SQLite's general error code, so the message is what tells this
        // failure apart.
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.message(), "duplicate column name: evidence");
    }
    auto db = fixture.sideConnection();
    // SQLite keeps the user version in the database header, so a rollback restores it along with
    // the tables.
    EXPECT_EQ(db->userVersion(), 1);
    // The version-2 script ran before it in the same step, and is gone too.
    const auto findingColumns = columns(*db, "findings");
    // Only "source" is looked for: "evidence" is still there, because the test itself added it
    // before the store was opened.
    EXPECT_EQ(std::count(findingColumns.begin(), findingColumns.end(), "source"), 0);
    const auto scanColumns = columns(*db, "scans");
    EXPECT_EQ(std::count(scanColumns.begin(), scanColumns.end(), "javascript_dependency"), 0);
}

// Another program's database: a table of its own, in the rollback journal
// SQLite starts with, at the schema version it chose.
void writeForeignDatabase(const std::string& path, std::int64_t version) {
    SQLiteConnection db(path);
    db.execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); "
               "INSERT INTO notes (body) VALUES ('kept as it is'); PRAGMA journal_mode = DELETE");
    db.setUserVersion(version);
}

using Refusal = std::function<void(const std::function<void()>&)>;

// The expected error is captured by value because the returned function outlives the argument. An
// exception of another type is not caught here and fails the test by leaving it.
Refusal refusedWith(const ScanStoreError& expected) {
    return [expected](const std::function<void()>& open) {
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const ScanStoreError& error) {
            EXPECT_EQ(error, expected);
        }
    };
}

Refusal refusedBySQLite(std::int32_t code, const std::string& message) {
    return [code, message](const std::function<void()>& open) {
        try {
            open();
            ADD_FAILURE() << "opened";
        } catch (const SQLiteError& error) {
            EXPECT_EQ(error.code(), code);
            EXPECT_EQ(error.message(), message);
        }
    };
}

// The application shows its start-up failure for these, and the file must
// still be whole for the release (or the program) that wrote it.
TEST(ScanDatabaseSchema, RefusesNewerForeignAndDamagedFilesAndLeavesThemUntouched) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> write;
        Refusal expectRefusal;
    } cases[] = {
        {"a newer release's database",
         [](const std::string& path) {
             // The comma runs the left side first, so the version is raised to 7 only once the
             // version 6 schema and rows are written.
             writeDatabaseAtVersion(path, 6), SQLiteConnection(path).setUserVersion(7);
         },
         refusedWith(ScanStoreError::databaseFromNewerVersion(7, 6))},
        {"a newer release's database in the rollback journal",
         [](const std::string& path) {
             writeDatabaseAtVersion(path, 6);
             // Switching a file to WAL changes its header, so a store that did this before looking
             // at the version would show up in the byte comparison.
             SQLiteConnection(path).execute(
                 "PRAGMA user_version = 7; PRAGMA journal_mode = DELETE");
         },
         refusedWith(ScanStoreError::databaseFromNewerVersion(7, 6))},
        {"a negative schema version",
         [](const std::string& path) {
             writeDatabaseAtVersion(path, 2), SQLiteConnection(path).setUserVersion(-1);
         },
         refusedWith(ScanStoreError::databaseFromNewerVersion(-1, 6))},
        {"a file that is not a database",
         [](const std::string& path) {
             // No SQLite header, hence code 26, SQLITE_NOTADB. The mode 0644 differs from the 0600
             // a new store file gets, so tightening the permissions before refusing would be
             // noticed too.
             std::ofstream(path, std::ios::binary) << std::string(8192, 'x');
             ::chmod(path.c_str(), 0644);
         },
         refusedBySQLite(26, "file is not a database")},
        {"another program's database",
         [](const std::string& path) { writeForeignDatabase(path, 0); },
         refusedWith(ScanStoreError::notAScanDatabase())},
        {"another program's database at a version of ours",
         [](const std::string& path) { writeForeignDatabase(path, 3); },
         refusedWith(ScanStoreError::notAScanDatabase())},
        {"a database cut short",
         [](const std::string& path) {
             writeDatabaseAtVersion(path, 6);
             // Adds 300 snapshots of 3000 characters, about 900 kB, so that half the file is still
             // far more than its header.
             SQLiteConnection(path).execute(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                 "INSERT INTO pages (scan_id, url, status_code, snapshot) SELECT 's', "
                 "'https://example.com/' || i, 200, printf('%.*c', 3000, 'x') FROM n");
             // The header survives the cut and still records the full number of pages, more than
             // the file now has. SQLite reports that as code 11, SQLITE_CORRUPT.
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         },
         refusedBySQLite(11, "database disk image is malformed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fixture;
        c.write(fixture.path());
        struct stat before {};
        ::stat(fixture.path().c_str(), &before);
        // Taken after the case has written its file and before the store sees it, so a difference
        // later on can only come from the attempt to open.
        const std::string bytes = fileBytes(fixture.path());

        c.expectRefusal([&] { fixture.store(); });
        // Closed before comparing, so that nothing a connection still held back is missed.
        fixture.close();

        struct stat after {};
        ::stat(fixture.path().c_str(), &after);
        EXPECT_EQ(fileBytes(fixture.path()), bytes);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

TEST(ScanDatabaseSchema, OpensACurrentDatabaseWithoutWritingToIt) {
    StoreFixture fixture;
    const ScanRecord scan = fixture.runningScan();
    fixture.close();
    const std::string bytes = fileBytes(fixture.path());

    EXPECT_EQ(fixture.reopen().scan(scan.id), scan);
    // A write made while open could still sit in the log. Closing the last connection moves it
    // into the main file, where the comparison sees it.
    fixture.close();
    EXPECT_EQ(fileBytes(fixture.path()), bytes);
}

TEST(ScanDatabaseSchema, DeletesCascadeAndFindingIdsAreNeverReused) {
    StoreFixture fixture;
    auto& store = fixture.store();
    const ScanRecord first = fixture.runningScan();
    const std::vector<Finding> findings{
        testing::finding(IssueCode::titleMissing, "https://example.com/"),
        testing::finding(IssueCode::titleTooLong, "https://example.com/a")};
    store.saveResults(first.id, ScanStatus::completed, "completed",
                      {testing::htmlPage("https://example.com/")}, {}, findings, std::nullopt);
    auto db = fixture.sideConnection();
    const auto largestID = [&] {
        return db->query("SELECT max(id) FROM findings").at(0).values.at(0);
    };
    // Read before the deletion; afterwards the table is empty and max(id) would be NULL.
    const SQLiteValue firstLargest = largestID();

    store.deleteScan(first.id);
    // Counts cannot be negative, so a sum of zero means that both tables are empty.
    EXPECT_EQ(db->query("SELECT (SELECT count(*) FROM pages) + (SELECT count(*) FROM findings)")
                  .at(0)
                  .values.at(0),
              SQLiteValue::integer(0));

    const ScanRecord second = fixture.runningScan();
    store.saveResults(second.id, ScanStatus::completed, "completed",
                      {testing::htmlPage("https://example.com/")}, {}, findings, std::nullopt);
    // With ids 1 and 2 in the first scan, the second must start at 3 or later. A plain integer key
    // would start at 1 again in an emptied table, and an old id would then name a different
    // finding.
    EXPECT_GT(*db->query("SELECT min(id) FROM findings").at(0).values.at(0).asInteger(),
              *firstLargest.asInteger());

    // Only the project is deleted here; its scan, and that scan's pages and findings, have to go
    // through the cascade.
    store.deleteProject(second.projectID);
    EXPECT_EQ(db->query("SELECT (SELECT count(*) FROM scans) + (SELECT count(*) FROM pages) + "
                        "(SELECT count(*) FROM findings)")
                  .at(0)
                  .values.at(0),
              SQLiteValue::integer(0));
}

} // namespace
} // namespace vantorel
