#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelStore/SQLite/SQLitePrinting.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace vantorel {
namespace {

using testing::TemporaryDirectory;

// Hands back a copy of the caught error, so that code and message can be checked after the throw.
// Other exception types pass through and end the test. If nothing is thrown, the failure is
// recorded without stopping, and the error with code 0 lets the caller's remaining checks run.
SQLiteError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SQLiteError& error) {
        return error;
    }
    ADD_FAILURE() << "no SQLiteError was thrown";
    return SQLiteError(0, "");
}

std::string journalMode(SQLiteConnection& db) {
    return *db.query("PRAGMA journal_mode").at(0).values.at(0).asText();
}

TEST(SQLiteConnection, UsesWriteAheadLoggingForFilesOnly) {
    SQLiteConnection memory(":memory:");
    EXPECT_EQ(journalMode(memory), "memory");

    TemporaryDirectory folder;
    const std::string path = (folder.path() / "Scans.sqlite").string();
    {
        SQLiteConnection file(path);
        EXPECT_EQ(journalMode(file), "wal");
        // SQLite keeps this setting per connection, not in the file, so it has to be asked of the
        // connection under test.
        EXPECT_EQ(file.query("PRAGMA foreign_keys").at(0).values.at(0), SQLiteValue::integer(1));
    }
    // The mode is kept in the file, so a plain reader sees it too.
    SQLiteConnection again(path);
    EXPECT_EQ(journalMode(again), "wal");
}

std::int64_t pageSize(SQLiteConnection& db) {
    return *db.query("PRAGMA page_size").at(0).values.at(0).asInteger();
}

// A file made before pages were larger keeps its pages: only an empty file
// can take another size without being written again whole.
TEST(SQLiteConnection, GivesANewFileLargePagesAndAnExistingOneItsOwn) {
    TemporaryDirectory folder;
    const std::string created = (folder.path() / "new.sqlite").string();
    {
        SQLiteConnection db(created);
        // Creating a table writes the first page, which fixes the page size in the file.
        db.execute("CREATE TABLE t (x)");
        EXPECT_EQ(pageSize(db), 16384);
    }
    const std::string existing = (folder.path() / "existing.sqlite").string();
    // The plain SQLite handle bypasses SQLiteConnection, so the file starts out with pages of 4096
    // bytes.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(existing.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(raw, "PRAGMA page_size = 4096; CREATE TABLE t (x)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(raw);
    SQLiteConnection db(existing);
    EXPECT_EQ(journalMode(db), "wal");
    EXPECT_EQ(pageSize(db), 4096);
    db.execute("INSERT INTO t VALUES (1)");
    // The writer is still open here, so the reader also has to find the row just committed to the
    // log.
    SQLiteConnection reader(existing, SQLiteConnection::Access::readOnly);
    EXPECT_EQ(pageSize(reader), 4096);
    EXPECT_EQ(reader.query("SELECT x FROM t").at(0).values.at(0), SQLiteValue::integer(1));
}

// The file a save's writeback sends to the disk is the log SQLite writes
// the transaction into; a database in memory has none.
TEST(SQLiteConnection, NamesTheLogItWritesInto) {
    TemporaryDirectory folder;
    // Links in the folder's path are resolved first, because the log's name is compared as a whole
    // string and SQLite may report the resolved path.
    const std::string path = std::filesystem::canonical(folder.path()).string() + "/Scans.sqlite";
    SQLiteConnection db(path);
    db.execute("CREATE TABLE t (x); INSERT INTO t VALUES (1)");
    ASSERT_EQ(db.logPath(), path + "-wal");
    // The connection must still be open: closing the last one normally copies the log into the
    // database and deletes it.
    EXPECT_GT(std::filesystem::file_size(*db.logPath()), 0u);
    EXPECT_EQ(SQLiteConnection(path, SQLiteConnection::Access::readOnly).logPath(), path + "-wal");
    EXPECT_EQ(SQLiteConnection(":memory:").logPath(), std::nullopt);
}

TEST(SQLiteConnection, ReportsSQLitesOwnErrors) {
    TemporaryDirectory folder;
    // SQLite creates a missing file but not a missing folder, so opening fails with
    // SQLITE_CANTOPEN, 14.
    const auto missingFolder =
        errorOf([&] { SQLiteConnection((folder.path() / "missing" / "Scans.sqlite").string()); });
    EXPECT_EQ(missingFolder.code(), 14);
    EXPECT_EQ(missingFolder.message(), "unable to open database file");

    SQLiteConnection db(":memory:");
    const auto syntax = errorOf([&] { db.execute("CREATE TABLE"); });
    EXPECT_EQ(syntax.code(), 1);
    EXPECT_EQ(syntax.description(), "SQLite error 1: " + syntax.message());
    EXPECT_NE(syntax.message(), "");

    db.execute("CREATE TABLE t (x TEXT NOT NULL UNIQUE)");
    db.run("INSERT INTO t (x) VALUES (?)", {SQLiteValue::text("a")});
    const auto constraint =
        errorOf([&] { db.run("INSERT INTO t (x) VALUES (?)", {SQLiteValue::text("a")}); });
    // This is the primary code, SQLITE_CONSTRAINT; the extended code for a unique violation would
    // be 2067, which is 19 + 8 * 256.
    EXPECT_EQ(constraint.code(), 19);
    EXPECT_EQ(constraint.description(), "SQLite error 19: UNIQUE constraint failed: t.x");

    // One placeholder and two values: the second has no parameter to go to, which SQLite reports
    // as SQLITE_RANGE, 25.
    const auto tooMany = errorOf([&] {
        db.query("SELECT ?", {SQLiteValue::integer(1), SQLiteValue::integer(2)});
    });
    EXPECT_EQ(tooMany.code(), 25);

    // A step that fails part-way returns none of the rows read before it.
    const auto overflow = errorOf([&] {
        // The row with x = 1 reads well; the one with x = 2 takes abs of the smallest 64-bit
        // integer, which has no positive counterpart.
        db.query("SELECT CASE WHEN x = 1 THEN x ELSE abs(-9223372036854775807 - 1) END "
                 "FROM (SELECT 1 AS x UNION ALL SELECT 2)");
    });
    EXPECT_EQ(overflow.code(), 1);
    EXPECT_EQ(overflow.message(), "integer overflow");

    // Every failure leaves the connection usable.
    EXPECT_EQ(db.query("SELECT count(*) FROM t").at(0).values.at(0), SQLiteValue::integer(1));

    EXPECT_EQ(SQLiteError(1, "").description(), "SQLite error 1: ");
}

// Each value goes into an untyped column and comes back with the case its
// storage class gives, empty text and empty blobs included.
TEST(SQLiteConnection, BindsAndReadsEveryValueCase) {
    SQLiteConnection db(":memory:");
    db.execute("CREATE TABLE t (v)");
    // The smallest integer is written as a subtraction because its digits without the sign do not
    // fit a signed 64-bit literal. The two-byte blob gives its length, or the leading zero byte
    // would end it.
    const SQLiteValue cases[] = {
        SQLiteValue::integer(-9223372036854775807 - 1),
        SQLiteValue::integer(42),
        SQLiteValue::real(0.25),
        SQLiteValue::text("Café ☕"),
        SQLiteValue::text(""),
        SQLiteValue::blob(std::string("\0\xFF", 2)),
        SQLiteValue::blob(""),
        SQLiteValue::null(),
    };
    for (const auto& value : cases) {
        SCOPED_TRACE(::testing::PrintToString(value));
        // Emptying the table leaves the new value as the only row to read back.
        db.execute("DELETE FROM t");
        EXPECT_EQ(db.run("INSERT INTO t (v) VALUES (?)", {value}), 1);
        const auto rows = db.query("SELECT v FROM t");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].values.at(0), value);
    }
}

TEST(SQLiteConnection, ReadsByStorageClassAndRepairsText) {
    SQLiteConnection db(":memory:");
    db.execute("CREATE TABLE t (r REAL, s TEXT)");
    // The cast keeps the blob's bytes as they are, so broken UTF-8 reaches the column without
    // passing through a bound text.
    db.run("INSERT INTO t (r, s) VALUES (?, CAST(? AS TEXT))",
           {SQLiteValue::integer(7), SQLiteValue::blob("a\xFF"
                                                       "b\xE2\x82")});
    // The case follows the value in the row, not the declared column type.
    const auto row = db.query("SELECT r, CAST(r AS INTEGER), s FROM t").at(0);
    // The REAL column turned the integer 7 into 7.0 on insertion.
    EXPECT_EQ(row.values.at(0), SQLiteValue::real(7));
    EXPECT_EQ(row.values.at(1), SQLiteValue::integer(7));
    // The lone FF and the cut-off sequence E2 82 each become a single replacement character.
    EXPECT_EQ(row.values.at(2), SQLiteValue::text("a\uFFFDb\uFFFD"));

    // Text bound with invalid UTF-8 is stored repaired, as it would read.
    db.run("UPDATE t SET s = ?", {SQLiteValue::text("x\xC3")});
    // 78 is the x, and EFBFBD is the replacement character in UTF-8, put in place of the
    // unfinished C3.
    EXPECT_EQ(db.query("SELECT hex(s) FROM t").at(0).values.at(0), SQLiteValue::text("78EFBFBD"));
}

// An empty blob gives empty bytes, distinct from no bytes at all, and a column past the end gives
// none instead of throwing.
TEST(SQLiteConnection, GivesTheBytesOfTextAndBlobColumnsOnly) {
    const SQLiteRow row{{SQLiteValue::text("{\"a\":1}"), SQLiteValue::blob("[1]"),
                         SQLiteValue::integer(1), SQLiteValue::real(1), SQLiteValue::null(),
                         SQLiteValue::blob("")}};
    EXPECT_EQ(row.data(0), std::optional<Bytes>("{\"a\":1}"));
    EXPECT_EQ(row.data(1), std::optional<Bytes>("[1]"));
    EXPECT_EQ(row.data(2), std::nullopt);
    EXPECT_EQ(row.data(3), std::nullopt);
    EXPECT_EQ(row.data(4), std::nullopt);
    EXPECT_EQ(row.data(5), std::optional<Bytes>(""));
    EXPECT_EQ(row.data(6), std::nullopt);
}

TEST(SQLiteConnection, RunsScriptsCountsChangesAndKeepsTheSchemaVersion) {
    SQLiteConnection db(":memory:");
    EXPECT_EQ(db.userVersion(), 0);
    db.execute("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);");
    // The rows 1 and 2 become 2 and 3. The later delete of x = 2 therefore removes one row and
    // leaves 3; had its second statement run too, the count would be 0.
    EXPECT_EQ(db.run("UPDATE t SET x = x + 1"), 2);
    EXPECT_EQ(db.run("UPDATE t SET x = 0 WHERE x > 99"), 0);
    EXPECT_TRUE(db.query("SELECT x FROM t WHERE x > 99").empty());
    // Only the first statement of a text is prepared.
    EXPECT_EQ(db.run("DELETE FROM t WHERE x = 2; DELETE FROM t"), 1);
    EXPECT_EQ(db.query("SELECT count(*) FROM t").at(0).values.at(0), SQLiteValue::integer(1));

    db.setUserVersion(4);
    EXPECT_EQ(db.userVersion(), 4);
    // SQLite stores this version as a signed 32-bit number, so negative values must survive as
    // well.
    db.setUserVersion(-3);
    EXPECT_EQ(db.userVersion(), -3);
}

TEST(SQLiteConnection, StepsAPreparedStatementRowByRow) {
    SQLiteConnection db(":memory:");
    // json_each gives each array element as a row with its own storage class. A row is read only
    // after step returns true; the third step finds the end.
    auto statement = db.prepare("SELECT value FROM json_each(?)", {SQLiteValue::text("[\"a\",2]")});
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.row().values.at(0), SQLiteValue::text("a"));
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.row().values.at(0), SQLiteValue::integer(2));
    EXPECT_FALSE(statement.step());
}

} // namespace
} // namespace vantorel
