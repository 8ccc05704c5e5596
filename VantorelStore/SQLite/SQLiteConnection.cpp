#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <sqlite3.h>

namespace vantorel {

namespace {

constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
static_assert(openFlags == 0x8006);
constexpr int readOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

constexpr int busyTimeoutMilliseconds = 5000;

constexpr const char* inMemoryPath = ":memory:";

int bind(sqlite3_stmt* statement, int index, const SQLiteValue& value) {
    if (const auto* integer = value.asInteger())
        return sqlite3_bind_int64(statement, index, *integer);
    if (const auto* real = value.asReal())
        return sqlite3_bind_double(statement, index, *real);
    if (const auto* text = value.asText()) {
        // Text is UTF-8 throughout; should bytes slip through unrepaired,
        // they are stored repaired, as they would read back anyway.
        if (!Text::isValidUTF8(*text)) {
            const std::string repaired = Text::decodeUTF8Replacing(*text);
            return sqlite3_bind_text64(statement, index, repaired.data(), repaired.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        // data() of an empty string is "", never null, so this binds the
        // empty text rather than NULL.
        return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    if (const auto* blob = value.asBlob()) {
        // A null pointer would bind NULL; an empty blob is a zero-length blob.
        if (blob->empty())
            return sqlite3_bind_zeroblob(statement, index, 0);
        return sqlite3_bind_blob64(statement, index, blob->data(), blob->size(), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_null(statement, index);
}

} // namespace

SQLiteConnection::SQLiteConnection(const std::string& path, Access access) {
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(
        path.c_str(), &handle, access == Access::readOnly ? readOnlyFlags : openFlags, nullptr);
    if (result != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : "cannot open database";
        sqlite3_close_v2(handle);
        throw SQLiteError(result, std::move(message));
    }
    m_handle = handle;
    sqlite3_busy_timeout(m_handle, busyTimeoutMilliseconds);
    try {
        execute("PRAGMA foreign_keys = ON");
        if (path != inMemoryPath && access == Access::readWrite)
            execute("PRAGMA journal_mode = WAL");
    } catch (...) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        throw;
    }
}

SQLiteConnection::~SQLiteConnection() {
    // Waits for any statement still open before closing.
    sqlite3_close_v2(m_handle);
}

void SQLiteConnection::execute(const std::string& sql) {
    char* errorText = nullptr;
    const int result = sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, &errorText);
    if (result == SQLITE_OK)
        return;
    std::string message = errorText ? errorText : sqlite3_errmsg(m_handle);
    sqlite3_free(errorText);
    throw SQLiteError(result, std::move(message));
}

SQLiteStatement SQLiteConnection::prepare(const std::string& sql,
                                          const std::vector<SQLiteValue>& parameters) {
    sqlite3_stmt* handle = nullptr;
    const int result = sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &handle, nullptr);
    if (result != SQLITE_OK)
        throw SQLiteError(result, sqlite3_errmsg(m_handle));
    SQLiteStatement statement(m_handle, handle);
    int index = 1;
    for (const auto& parameter : parameters) {
        const int bound = bind(handle, index++, parameter);
        // The statement is finalized as it goes out of scope, after the
        // message has been read.
        if (bound != SQLITE_OK)
            throw SQLiteError(bound, sqlite3_errmsg(m_handle));
    }
    return statement;
}

std::vector<SQLiteRow> SQLiteConnection::query(const std::string& sql,
                                               const std::vector<SQLiteValue>& parameters) {
    SQLiteStatement statement = prepare(sql, parameters);
    std::vector<SQLiteRow> rows;
    while (statement.step())
        rows.push_back(statement.row());
    return rows;
}

std::int64_t SQLiteConnection::run(const std::string& sql,
                                   const std::vector<SQLiteValue>& parameters) {
    SQLiteStatement statement = prepare(sql, parameters);
    statement.step();
    return sqlite3_changes64(m_handle);
}

std::int64_t SQLiteConnection::userVersion() {
    const auto rows = query("PRAGMA user_version");
    if (rows.empty() || rows.front().values.empty())
        return 0;
    const auto* version = rows.front().values.front().asInteger();
    return version ? *version : 0;
}

void SQLiteConnection::setUserVersion(std::int64_t version) {
    execute("PRAGMA user_version = " + Text::integerText(version));
}

} // namespace vantorel
