#include <VantorelCore/Text/UTF8.h>
#include <VantorelStore/SQLite/SQLiteError.h>
#include <VantorelStore/SQLite/SQLiteStatement.h>

#include <sqlite3.h>
#include <utility>

namespace vantorel {

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr)) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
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
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    throw SQLiteError(result, sqlite3_errmsg(m_connection));
}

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
            const int size = sqlite3_column_bytes(m_statement, column);
            std::string value;
            if (text && size > 0) {
                const std::string_view bytes(text, static_cast<std::size_t>(size));
                value = Text::isValidUTF8(bytes) ? std::string(bytes)
                                                 : Text::decodeUTF8Replacing(bytes);
            }
            row.values.push_back(SQLiteValue::text(std::move(value)));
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

} // namespace vantorel
