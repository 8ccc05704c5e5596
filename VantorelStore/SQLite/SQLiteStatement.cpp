/*
 * Binds parameters to a prepared SQLite statement, steps it and copies its rows out as owned
 * values. The object owns the statement, and a move passes that ownership on; the connection is
 * kept just to fetch error text. A writer binds, steps and resets in turn, while a reader calls
 * row after each step that answered true. Bind has SQLite copy text and blobs, whereas bindText
 * and bindUTF8Text lend valid text without a copy.
 */
#include <VantorelCore/Text/UTF8.h>
#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/SQLite/SQLiteStatement.h>

#include <sqlite3.h>
#include <utility>

namespace vantorel {

// The source is left with null pointers, so its destructor finalizes nothing.
SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr)) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    // Without this test, assigning an object to itself would finalize its statement and keep the
    // dead pointer.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_connection = std::exchange(other.m_connection, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SQLiteStatement::~SQLiteStatement() {
    sqlite3_finalize(m_statement);
}

bool SQLiteStatement::step() {
    // A text without any statement is done at once, so a query for it gives no rows.
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    throw SQLiteError(result, sqlite3_errmsg(m_connection));
}

// Each column is copied into a value of its own, so the row stays valid after the next step, when
// SQLite's column pointers no longer are.
SQLiteRow SQLiteStatement::row() const {
    SQLiteRow row;
    const int count = sqlite3_column_count(m_statement);
    row.values.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            row.values.push_back(SQLiteValue::integer(sqlite3_column_int64(m_statement, column)));
            break;
        case SQLITE_FLOAT:
            row.values.push_back(SQLiteValue::real(sqlite3_column_double(m_statement, column)));
            break;
        case SQLITE_TEXT: {
            // The pointer first, then the count, as SQLite asks.
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
            // The length is counted in bytes, so text that holds a zero byte is read whole.
            const int size = sqlite3_column_bytes(m_statement, column);
            row.values.push_back(SQLiteValue::text(
                text && size > 0
                    ? columnText(std::string_view(text, static_cast<std::size_t>(size)))
                    : std::string()));
            break;
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            const int size = sqlite3_column_bytes(m_statement, column);
            row.values.push_back(SQLiteValue::blob(
                bytes && size > 0 ? Bytes(bytes, static_cast<std::size_t>(size)) : Bytes()));
            break;
        }
        default:
            row.values.push_back(SQLiteValue::null());
            break;
        }
    }
    return row;
}

namespace {

void check(int result, sqlite3* connection) {
    // The connection keeps the text of its latest failure, so it is read before another call can
    // replace it.
    if (result != SQLITE_OK)
        throw SQLiteError(result, sqlite3_errmsg(connection));
}

} // namespace

void SQLiteStatement::bind(int index, const SQLiteValue& value) {
    // A value has one case at a time, so at most one of these branches runs, and null is what
    // remains at the end.
    if (const auto* integer = value.asInteger())
        return bindInteger(index, *integer);
    if (const auto* real = value.asReal())
        return check(sqlite3_bind_double(m_statement, index, *real), m_connection);
    if (const auto* text = value.asText()) {
        // The value may go before the step: SQLite keeps its own copy.
        if (!Text::isValidUTF8(*text))
            return bindText(index, *text);
        return check(sqlite3_bind_text64(m_statement, index, text->data(), text->size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8),
                     m_connection);
    }
    if (const auto* blob = value.asBlob()) {
        // A null pointer would bind NULL; an empty blob is a zero-length blob.
        if (blob->empty())
            return check(sqlite3_bind_zeroblob(m_statement, index, 0), m_connection);
        return check(
            sqlite3_bind_blob64(m_statement, index, blob->data(), blob->size(), SQLITE_TRANSIENT),
            m_connection);
    }
    bindNull(index);
}

void SQLiteStatement::bindText(int index, std::string_view text) {
    // Text is UTF-8 throughout; should bytes slip through unrepaired, they
    // are stored repaired, as they would read back anyway.
    if (!Text::isValidUTF8(text)) {
        const std::string repaired = Text::decodeUTF8Replacing(text);
        // The repaired string ends with this call, so SQLite must take its own copy; lending it
        // would leave a dangling pointer.
        return check(sqlite3_bind_text64(m_statement, index, repaired.data(), repaired.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8),
                     m_connection);
    }
    bindUTF8Text(index, text);
}

void SQLiteStatement::bindUTF8Text(int index, std::string_view text) {
    // A null pointer would bind NULL, not the empty text.
    const char* bytes = text.data() ? text.data() : "";
    // SQLITE_STATIC lends the caller's bytes to SQLite, which spares a copy for each row written.
    check(sqlite3_bind_text64(m_statement, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8),
          m_connection);
}

void SQLiteStatement::bindInteger(int index, std::int64_t value) {
    check(sqlite3_bind_int64(m_statement, index, value), m_connection);
}

void SQLiteStatement::bindNull(int index) {
    check(sqlite3_bind_null(m_statement, index), m_connection);
}

// Bindings survive the reset, so a parameter that is not bound again keeps the previous row's
// value, lent text included.
void SQLiteStatement::reset() {
    // The step's failure was thrown by step() already.
    sqlite3_reset(m_statement);
}

} // namespace vantorel
