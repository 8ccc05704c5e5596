#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/Store/RowConversion.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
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

// The numbers 1 to `count`, each beside a text of its own length, so that
// rows fill batches unevenly.
SQLiteStatement numbersWithTexts(SQLiteConnection& db, std::int64_t count) {
    return db.prepare(
        "WITH RECURSIVE n(i) AS (SELECT 1 WHERE ?1 > 0 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < ?1) SELECT i, substr(hex(zeroblob(i % 97 + 1)), "
        "1, i % 193) FROM n",
        {SQLiteValue::integer(count)});
}

using Numbered = std::pair<std::int64_t, std::string>;

std::vector<Numbered> numberedOf(const SQLiteRowBatch& rows) {
    std::vector<Numbered> numbered;
    for (std::size_t row = 0; row < rows.size(); ++row)
        numbered.emplace_back(*rows.integer(row, 0), rows.text(row, 1).value_or("-"));
    return numbered;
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

// Row by row and in batches (of a row or a few), the failure of the
// earliest failing row is the one thrown.
TEST(RowConversion, ThrowsTheFailureOfTheEarliestFailingRow) {
    SQLiteConnection db(":memory:");
    const auto failAt = [](std::int64_t n, std::int64_t first) {
        if (n >= first && n % 7 == first % 7)
            throw std::runtime_error("row " + std::to_string(n));
        return n;
    };
    const auto inBatches = [&](std::size_t bytes) {
        return [&failAt, bytes](SQLiteStatement& rows, std::int64_t first) {
            convertedRowBatches(rows, bytes, [&](const SQLiteRowBatch& batch) {
                for (std::size_t row = 0; row < batch.size(); ++row)
                    failAt(*batch.integer(row, 0), first);
                return batch.size();
            });
        };
    };
    const std::vector<std::pair<const char*, std::function<void(SQLiteStatement&, std::int64_t)>>>
        conversions = {
            {"rows",
             [&](SQLiteStatement& rows, std::int64_t first) {
                 convertedRows(rows,
                               [&](const SQLiteRow& row) { return failAt(numberOf(row), first); });
             }},
            {"batches of a row", inBatches(1)},
            {"batches of a few rows", inBatches(100)},
        };
    for (const auto& [name, convert] : conversions) {
        for (const std::int64_t first : {1, 20, 1999}) {
            SCOPED_TRACE(std::string(name) + ", failing from " + std::to_string(first));
            auto rows = numbersWithTexts(db, 2000);
            try {
                convert(rows, first);
                FAIL() << "no failure";
            } catch (const std::runtime_error& error) {
                EXPECT_EQ(std::string(error.what()), "row " + std::to_string(first));
            }
        }
    }
}

// Batches of one row, of a few and of every row, on the calling thread and
// on workers: together the rows in order, each as the statement's row gives it.
TEST(RowConversion, BatchesKeepTheRowOrderAndReadAsTheRowsDo) {
    SQLiteConnection db(":memory:");
    for (const std::int64_t count : {0, 1, 17, 3000}) {
        auto expectedRows = numbersWithTexts(db, count);
        const auto expected = convertedRows(expectedRows, [](const SQLiteRow& row) {
            return Numbered(numberOf(row), *row.values.at(1).asText());
        });
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(count));
        for (const std::size_t bytes : {std::size_t{1}, std::size_t{500}, std::size_t{1} << 30}) {
            SCOPED_TRACE(std::to_string(count) + " rows, " + std::to_string(bytes) +
                         " bytes a batch");
            auto rows = numbersWithTexts(db, count);
            const auto batches = convertedRowBatches(rows, bytes, numberedOf);
            std::vector<Numbered> joined;
            for (const auto& batch : batches) {
                EXPECT_FALSE(batch.empty());
                joined.insert(joined.end(), batch.begin(), batch.end());
            }
            EXPECT_EQ(joined, expected);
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
