#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/Store/RowConversion.h>

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {
namespace {

// The numbers 1 to `count` as rows, in order.
SQLiteStatement numbers(SQLiteConnection& db, std::int64_t count) {
    return db.prepare("WITH RECURSIVE n(i) AS (SELECT 1 WHERE ?1 > 0 UNION ALL "
                      "SELECT i + 1 FROM n WHERE i < ?1) SELECT i FROM n",
                      {SQLiteValue::integer(count)});
}

std::int64_t numberOf(const SQLiteRow& row) {
    return *row.values.at(0).asInteger();
}

// Around the share of one task and of every thread at once, so that rows
// converted on the calling thread and on workers meet in one list.
TEST(RowConversion, KeepsTheRowOrderWhateverThreadConvertedARow) {
    SQLiteConnection db(":memory:");
    for (const std::int64_t count : {0, 1, 15, 16, 17, 129, 3000}) {
        SCOPED_TRACE(count);
        auto rows = numbers(db, count);
        const auto converted = convertedRows(
            rows, [](const SQLiteRow& row) { return "#" + std::to_string(numberOf(row)); });
        std::vector<std::string> expected;
        for (std::int64_t i = 1; i <= count; ++i)
            expected.push_back("#" + std::to_string(i));
        EXPECT_EQ(converted, expected);
    }
}

TEST(RowConversion, ThrowsTheFailureOfTheEarliestFailingRow) {
    SQLiteConnection db(":memory:");
    for (const std::int64_t first : {1, 20, 1999}) {
        SCOPED_TRACE(first);
        auto rows = numbers(db, 2000);
        try {
            convertedRows(rows, [first](const SQLiteRow& row) {
                const std::int64_t n = numberOf(row);
                if (n >= first && n % 7 == first % 7)
                    throw std::runtime_error("row " + std::to_string(n));
                return n;
            });
            FAIL() << "no failure";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "row " + std::to_string(first));
        }
    }
}

} // namespace
} // namespace vantorel
