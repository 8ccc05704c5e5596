#include <Tests/VantorelStore/SQLite/SQLitePrinting.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/SQLiteRowBatch.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vantorel {
namespace {

// What a row says of its one column, read as the batch reads it.
struct Reading {
    std::optional<std::string> text;
    std::optional<std::int64_t> integer;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& reading, std::ostream* out) {
    *out << (reading.text ? "text(\"" + *reading.text + "\")" : std::string("no text")) << ", "
         << (reading.integer ? std::to_string(*reading.integer) : std::string("no integer"));
}

Reading readingOf(const SQLiteValue& value) {
    const auto* text = value.asText();
    const auto* integer = value.asInteger();
    return {text ? std::optional(*text) : std::nullopt,
            integer ? std::optional(*integer) : std::nullopt};
}

// Every storage class reads from a batch as it does from a row, texts that
// are not UTF-8 repaired alike; only rawText keeps a text's bytes as stored.
TEST(SQLiteRowBatch, ReadsEachColumnAsTheStatementsRowGivesIt) {
    struct Case {
        const char* sql;
        std::optional<std::string> raw;
    };
    const Case cases[] = {
        {"SELECT 42", std::nullopt},
        {"SELECT -9223372036854775808", std::nullopt},
        {"SELECT 1.5", std::nullopt},
        {"SELECT NULL", std::nullopt},
        {"SELECT 'abc'", "abc"},
        {"SELECT ''", ""},
        {"SELECT 'é ✓'", "é ✓"},
        {"SELECT CAST(x'61ff62' AS TEXT)", std::string("a\xff"
                                                       "b")},
        {"SELECT x'4142'", std::nullopt},
        {"SELECT x''", std::nullopt},
    };
    SQLiteConnection db(":memory:");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rows = db.prepare(c.sql);
        ASSERT_TRUE(rows.step());
        SQLiteRowBatch batch;
        batch.append(rows);
        const SQLiteRow row = rows.row();
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ((Reading{batch.text(0, 0), batch.integer(0, 0)}), readingOf(row.values.at(0)));
        EXPECT_EQ(batch.rawText(0, 0), c.raw);
        EXPECT_THROW(batch.text(0, 1), std::out_of_range);
        EXPECT_THROW(batch.text(1, 0), std::out_of_range);
    }
}

// Short and long texts side by side, longer than a block of the batch's
// buffer as well as filling one up exactly, each read back whole.
TEST(SQLiteRowBatch, KeepsEveryRowsTextsWholeAcrossItsBuffersBlocks) {
    SQLiteConnection db(":memory:");
    db.execute("CREATE TABLE t (n INTEGER, a TEXT, b TEXT)");
    const std::size_t sizes[] = {0, 1, 100, 65535, 65536, 65537, 200000, 3, 70000, 5};
    std::int64_t n = 0;
    for (const std::size_t size : sizes) {
        db.run("INSERT INTO t VALUES (?, ?, ?)",
               {SQLiteValue::integer(n), SQLiteValue::text(std::string(size, 'a' + n % 26)),
                SQLiteValue::text(std::to_string(n))});
        ++n;
    }
    auto rows = db.prepare("SELECT n, a, b FROM t ORDER BY n");
    SQLiteRowBatch batch;
    batch.reserve(2);
    std::size_t bytes = 0;
    while (rows.step())
        batch.append(rows);
    ASSERT_EQ(batch.size(), std::size(sizes));
    for (std::size_t row = 0; row < batch.size(); ++row) {
        SCOPED_TRACE(row);
        const auto i = static_cast<std::int64_t>(row);
        EXPECT_EQ(batch.integer(row, 0), i);
        EXPECT_EQ(batch.text(row, 1), std::string(sizes[row], 'a' + i % 26));
        EXPECT_EQ(batch.text(row, 2), std::to_string(i));
        EXPECT_EQ(batch.integer(row, 1), std::nullopt);
        bytes += sizes[row] + std::to_string(i).size();
    }
    EXPECT_EQ(batch.byteCount(), bytes);
}

} // namespace
} // namespace vantorel
