#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/Store/RowConversion.h>

#include <algorithm>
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

// Rows handed on one at a time: in row order past the tasks kept ahead, and
// a failure thrown at its row's turn, after every row before it.
TEST(RowConversion, HandsRowsOnInOrderAndFailsAtTheFailingRow) {
    SQLiteConnection db(":memory:");
    for (const std::int64_t count : {0, 1, 16, 17, 300, 3000}) {
        for (const std::int64_t failing : {std::int64_t{0}, std::int64_t{1}, count / 2, count}) {
            SCOPED_TRACE(std::to_string(count) + " rows, failing at " + std::to_string(failing));
            auto rows = numbers(db, count);
            std::vector<std::int64_t> visited;
            std::string failure;
            try {
                forEachConvertedRow(
                    rows,
                    [failing](const SQLiteRow& row) {
                        const std::int64_t n = numberOf(row);
                        if (failing > 0 && n >= failing)
                            throw std::runtime_error("row " + std::to_string(n));
                        return n;
                    },
                    [&visited](std::int64_t n) { visited.push_back(n); });
            } catch (const std::runtime_error& error) {
                failure = error.what();
            }
            const std::int64_t reached = failing > 0 ? std::min(failing - 1, count) : count;
            std::vector<std::int64_t> expected;
            for (std::int64_t i = 1; i <= reached; ++i)
                expected.push_back(i);
            EXPECT_EQ(visited, expected);
            EXPECT_EQ(failure,
                      failing > 0 && failing <= count ? "row " + std::to_string(failing) : "");
        }
    }
}

} // namespace
} // namespace vantorel
