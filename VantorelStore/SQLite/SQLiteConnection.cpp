#include <VantorelCore/Text/Numbers.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <algorithm>
#include <sqlite3.h>
#include <thread>

namespace vantorel {

namespace {

constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
static_assert(openFlags == 0x8006);
constexpr int readOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

constexpr auto busyTimeout = std::chrono::milliseconds(5000);
// SQLite's own pauses between tries, then the last one again.
constexpr std::chrono::milliseconds lockRetryPauses[] = {
    std::chrono::milliseconds(1),  std::chrono::milliseconds(2),  std::chrono::milliseconds(5),
    std::chrono::milliseconds(10), std::chrono::milliseconds(15), std::chrono::milliseconds(20),
    std::chrono::milliseconds(25), std::chrono::milliseconds(25), std::chrono::milliseconds(25),
    std::chrono::milliseconds(50), std::chrono::milliseconds(50), std::chrono::milliseconds(100)};

constexpr const char* inMemoryPath = ":memory:";

} // namespace

SQLiteConnection::SQLiteConnection(const std::string& path, Access access) {
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(
        path.c_str(), &handle, access == Access::readOnly ? readOnlyFlags : openFlags, nullptr);
    if (result != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : "cannot open database";
        const int systemError = handle ? sqlite3_system_errno(handle) : 0;
        sqlite3_close_v2(handle);
        throw SQLiteError(result, std::move(message), systemError);
    }
    // SQLite falls back to reading alone when the file may not be written;
    // a writing connection that cannot write is refused at once, not at
    // its first write.
    if (access == Access::readWrite && sqlite3_db_readonly(handle, "main") == 1) {
        sqlite3_close_v2(handle);
        throw SQLiteError(SQLITE_READONLY, sqlite3_errstr(SQLITE_READONLY));
    }
    m_handle = handle;
    sqlite3_busy_handler(m_handle, &SQLiteConnection::retryLock, this);
    try {
        execute("PRAGMA foreign_keys = ON");
        if (path != inMemoryPath && access == Access::readWrite) {
            // Only a file without pages takes it, and only before the log
            // mode is written. A stored page snapshot is tens of kilobytes:
            // larger pages hold it in fewer pieces, each of which a save
            // writes to the log with a header of its own.
            execute("PRAGMA page_size = 16384");
            execute("PRAGMA journal_mode = WAL");
        }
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

void SQLiteConnection::waitForLocksUntil(std::chrono::steady_clock::time_point deadline) {
    m_lockDeadline = deadline.time_since_epoch().count();
}

int SQLiteConnection::retryLock(void* context, int attempts) {
    auto& connection = *static_cast<SQLiteConnection*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (attempts == 0)
        connection.m_lockWaitSince = now;
    const auto deadline = std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(connection.m_lockDeadline.load()));
    const auto giveUp = std::max(connection.m_lockWaitSince + busyTimeout, deadline);
    if (now >= giveUp)
        return 0;
    const std::size_t last = std::size(lockRetryPauses) - 1;
    const auto pause = lockRetryPauses[std::min(static_cast<std::size_t>(attempts), last)];
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, giveUp - now));
    return 1;
}

void SQLiteConnection::execute(const std::string& sql) {
    char* errorText = nullptr;
    const int result = sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, &errorText);
    if (result == SQLITE_OK)
        return;
    std::string message = errorText ? errorText : sqlite3_errmsg(m_handle);
    sqlite3_free(errorText);
    throw SQLiteError(result, std::move(message), sqlite3_system_errno(m_handle));
}

SQLiteStatement SQLiteConnection::prepare(const std::string& sql,
                                          const std::vector<SQLiteValue>& parameters) {
    sqlite3_stmt* handle = nullptr;
    const int result = sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &handle, nullptr);
    if (result != SQLITE_OK)
        throw SQLiteError(result, sqlite3_errmsg(m_handle));
    SQLiteStatement statement(m_handle, handle);
    int index = 1;
    // A failure finalizes the statement as it goes out of scope, after the
    // message has been read.
    for (const auto& parameter : parameters)
        statement.bind(index++, parameter);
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

std::optional<std::string> SQLiteConnection::logPath() const {
    const sqlite3_filename database = sqlite3_db_filename(m_handle, "main");
    if (!database || !*database)
        return std::nullopt;
    return std::string(sqlite3_filename_wal(database));
}

} // namespace vantorel
