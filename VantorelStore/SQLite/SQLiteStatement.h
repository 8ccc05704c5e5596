#pragma once

#include <VantorelStore/SQLite/SQLiteRow.h>
#include <VantorelStore/SQLite/SQLiteValue.h>

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vantorel {

// A prepared statement with its parameters bound, finalized when the object
// goes. Made only by SQLiteConnection::prepare and used on the connection's
// thread while the connection lives.
class SQLiteStatement {
public:
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;
    ~SQLiteStatement();

    // One step: true when a row is ready (read it with row()), false when the
    // statement is done. Any other result throws SQLiteError with the
    // connection's error text.
    bool step();

    // The current row, after step() answered true.
    SQLiteRow row() const;

    // Binds a value to the n-th "?" (counting from 1), as prepare does.
    // Throws SQLiteError.
    void bind(int index, const SQLiteValue& value);
    // Binds text without copying it: the caller keeps it alive and unchanged
    // until the statement is reset or rebound. Text that is not UTF-8 is
    // stored repaired, as bind does.
    void bindText(int index, std::string_view text);
    // bindText for text the caller has made sure is UTF-8 (on another
    // thread, say), which is bound without checking it again.
    void bindUTF8Text(int index, std::string_view text);
    void bindInteger(int index, std::int64_t value);
    void bindNull(int index);
    // Makes a stepped statement ready to run again, for a write that reuses
    // one statement for every row.
    void reset();

private:
    friend class SQLiteConnection;
    friend class SQLiteRowBatch;
    SQLiteStatement(sqlite3* connection, sqlite3_stmt* statement)
        : m_connection(connection)
        , m_statement(statement) {}

    sqlite3* m_connection = nullptr;
    // Null for a text without any statement (only white space or a comment).
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace vantorel
