/*
 * Copies a statement's rows into flat storage: one list of fixed-size cells in row order, with
 * text and blob bytes packed into shared blocks. Appending reads the current row through SQLite's
 * column functions, and blockFor finds room for each value's bytes. Readers go through cell, which
 * checks the position, and for text through bytes, which turns a block number and offset back into
 * a view. Cells hold positions rather than pointers, so they stay right as the list of blocks
 * grows.
 */
#include <VantorelStore/SQLite/SQLiteRow.h>
#include <VantorelStore/SQLite/SQLiteRowBatch.h>
#include <VantorelStore/SQLite/SQLiteStatement.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

namespace vantorel {

namespace {

// Below the size the allocator maps afresh for every block
// (keepLargeBlocksMapped), so that the blocks of batches given up are
// reused from the heap rather than mapped and faulted in again.
constexpr std::size_t blockBytes = 64 * 1024;

} // namespace

std::string& SQLiteRowBatch::blockFor(std::size_t size) {
    // A block is filled only up to its capacity, so appending does not reallocate it. A value of
    // 100000 bytes exceeds the usual 65536 and gets a block reserved at its own size.
    if (m_blocks.empty() || m_blocks.back().size() + size > m_blocks.back().capacity()) {
        if (m_blocks.size() >= std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("too many rows for one batch");
        m_blocks.emplace_back().reserve(std::max(size, blockBytes));
    }
    return m_blocks.back();
}

void SQLiteRowBatch::reserve(std::size_t rows) {
    // Made once the first row gives the column count.
    m_reservedRows = rows;
    if (m_columns != 0)
        m_cells.reserve(rows * m_columns);
}

void SQLiteRowBatch::append(const SQLiteStatement& statement) {
    sqlite3_stmt* const handle = statement.m_statement;
    const auto count = static_cast<std::size_t>(sqlite3_column_count(handle));
    if (m_rowCount == 0) {
        // The first row fixes the column count, on which every position in the cell list depends.
        m_columns = count;
        m_cells.reserve(m_reservedRows * count);
    } else if (count != m_columns)
        throw std::logic_error("rows of one batch come from one statement");
    for (std::size_t index = 0; index < count; ++index) {
        const int column = static_cast<int>(index);
        Cell cell;
        // Read before the value, since SQLite leaves the type undefined once a value has been
        // converted.
        cell.type = sqlite3_column_type(handle, column);
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.payload = static_cast<std::uint64_t>(sqlite3_column_int64(handle, column));
            break;
        case SQLITE_FLOAT:
            cell.payload = std::bit_cast<std::uint64_t>(sqlite3_column_double(handle, column));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The pointer first, then the count, as SQLite asks.
            const void* bytes = cell.type == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(handle, column))
                                    : sqlite3_column_blob(handle, column);
            const int size = sqlite3_column_bytes(handle, column);
            // An empty text keeps its type with size 0, so it reads back as empty text, not as
            // nothing.
            if (!bytes || size <= 0)
                break;
            cell.size = static_cast<std::uint32_t>(size);
            std::string& block = blockFor(cell.size);
            // The block number goes in the high half and the offset in the low: 100 bytes into the
            // third block gives 0x200000064. Taken after blockFor, which may add a block, and
            // before the append moves the block's end.
            cell.payload = (static_cast<std::uint64_t>(m_blocks.size() - 1) << 32) | block.size();
            block.append(static_cast<const char*>(bytes), cell.size);
            m_byteCount += cell.size;
            break;
        }
        default:
            break;
        }
        m_cells.push_back(cell);
    }
    ++m_rowCount;
}

const SQLiteRowBatch::Cell& SQLiteRowBatch::cell(std::size_t row, std::size_t column) const {
    if (row >= m_rowCount || column >= m_columns)
        throw std::out_of_range("no such row or column in the batch");
    // With 5 columns, row 2 and column 3 give cell 13.
    return m_cells[row * m_columns + column];
}

std::string_view SQLiteRowBatch::bytes(const Cell& cell) const {
    if (cell.size == 0)
        return {};
    return std::string_view(m_blocks[cell.payload >> 32])
        .substr(cell.payload & 0xffffffffu, cell.size);
}

std::optional<std::string_view> SQLiteRowBatch::rawText(std::size_t row, std::size_t column) const {
    const Cell& found = cell(row, column);
    if (found.type != SQLITE_TEXT)
        return std::nullopt;
    return bytes(found);
}

std::optional<std::string> SQLiteRowBatch::text(std::size_t row, std::size_t column) const {
    const auto found = rawText(row, column);
    return found ? std::optional(columnText(*found)) : std::nullopt;
}

std::optional<std::int64_t> SQLiteRowBatch::integer(std::size_t row, std::size_t column) const {
    const Cell& found = cell(row, column);
    if (found.type != SQLITE_INTEGER)
        return std::nullopt;
    return static_cast<std::int64_t>(found.payload);
}

} // namespace vantorel
