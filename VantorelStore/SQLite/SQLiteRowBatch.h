#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class SQLiteStatement;

// Rows copied out of a statement as SQLite gives them, the columns' bytes
// one after another in a few blocks: a batch of rows costs a few
// allocations where SQLiteStatement::row costs one a column, so the thread
// that steps a long read only copies bytes, and workers make records of
// them. A batch has no connection and may be read on any thread.
class SQLiteRowBatch {
public:
    // Copies the statement's current row, after its step() answered true.
    void append(const SQLiteStatement& statement);

    // Room for that many rows' columns beside their bytes, so that the list
    // of them is not copied as it grows.
    void reserve(std::size_t rows);

    std::size_t size() const { return m_rowCount; }
    bool empty() const { return m_rowCount == 0; }
    // The bytes of every text and blob held.
    std::size_t byteCount() const { return m_byteCount; }

    // The column's bytes when the row holds text there (not repaired), else
    // nothing. For columns matched against fixed ASCII names, where text
    // that is not UTF-8 matches nothing either way.
    std::optional<std::string_view> rawText(std::size_t row, std::size_t column) const;
    // The column's text as SQLiteStatement::row gives it (repaired where it
    // is not UTF-8) when the row holds text there, else nothing.
    std::optional<std::string> text(std::size_t row, std::size_t column) const;
    // The column's integer when the row holds one there, else nothing.
    std::optional<std::int64_t> integer(std::size_t row, std::size_t column) const;

private:
    struct Cell {
        // A text's or blob's block and place in it; an integer's or a real's bits.
        std::uint64_t payload = 0;
        std::uint32_t size = 0; // bytes of a text or blob
        std::int32_t type = 0;  // SQLite's storage class
    };
    const Cell& cell(std::size_t row, std::size_t column) const;
    std::string_view bytes(const Cell& cell) const;
    // Where `size` more bytes go: the last block, or a new one.
    std::string& blockFor(std::size_t size);

    std::size_t m_columns = 0;
    std::size_t m_rowCount = 0;
    std::size_t m_byteCount = 0;
    std::size_t m_reservedRows = 0;
    std::vector<Cell> m_cells; // row after row
    std::vector<std::string> m_blocks;
};

} // namespace vantorel
