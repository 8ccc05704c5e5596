#include <Tests/Support/TemporaryDirectory.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/WALCheckpointer.h>

#include <filesystem>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::TemporaryDirectory;

constexpr std::uintmax_t rowBytes = 4000;
constexpr int rowCount = 2000;

// A writer that leaves copying its log to others, with some megabytes
// committed to the log and none of them in the database file yet.
void commitWithoutCheckpoint(SQLiteConnection& writer) {
    writer.execute("PRAGMA wal_autocheckpoint = 0; CREATE TABLE t (x BLOB)");
    writer.execute("BEGIN IMMEDIATE");
    writer.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO t SELECT randomblob(?) FROM n",
               {SQLiteValue::integer(rowCount), SQLiteValue::integer(rowBytes)});
    writer.execute("COMMIT");
}

std::uintmax_t fileSize(const std::string& path) {
    return std::filesystem::file_size(path);
}

// The writer's connection stays open throughout: its closing would copy the
// log itself.
TEST(WALCheckpointer, CopiesTheLogIntoTheDatabaseWhenAsked) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        TemporaryDirectory folder;
        const std::string path = (folder.path() / "Scans.sqlite").string();
        SQLiteConnection writer(path);
        commitWithoutCheckpoint(writer);
        ASSERT_LT(fileSize(path), rowBytes * rowCount / 10);
        {
            WALCheckpointer checkpointer(path);
            if (asked)
                checkpointer.request();
            // Going, it finishes what was asked.
        }
        if (asked)
            EXPECT_GT(fileSize(path), rowBytes * rowCount);
        else
            EXPECT_LT(fileSize(path), rowBytes * rowCount / 10);
        SQLiteConnection reader(path, SQLiteConnection::Access::readOnly);
        EXPECT_EQ(reader.query("SELECT count(*) FROM t").at(0).values.at(0),
                  SQLiteValue::integer(rowCount));
    }
}

} // namespace
} // namespace vantorel
