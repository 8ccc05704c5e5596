#pragma once

// A connection of the scan store to SQLite. Opened read-write (created when
// missing), or read-only beside such a one, in SQLite's multi-thread mode: the
// connection has no mutex of its own, so it must never be used by two threads
// at once; its owner, the scan store, guarantees that. A lock that another
// connection holds is waited for up to 5000 ms (or until a later deadline the
// owner sets), foreign keys on, and write-ahead logging for every database but
// ":memory:", so that readers need not wait for a writer. A database file it
// creates has pages of 16 KiB; an existing one keeps its own. A file the
// process may only read is refused for writing (SQLiteError 8).
//
// Every call blocks and throws SQLiteError on failure; the connection stays
// usable afterwards. No statement outlives the call that made it (prepare
// hands its statement to the caller) and no transaction is opened
// implicitly: transactions are the caller's "BEGIN IMMEDIATE", "COMMIT" and
// "ROLLBACK". Values always go in as positional "?" parameters, the n-th
// value bound to the n-th placeholder.

#include <VantorelStore/SQLite/SQLiteRow.h>
#include <VantorelStore/SQLite/SQLiteStatement.h>
#include <VantorelStore/SQLite/SQLiteValue.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace vantorel {

class SQLiteConnection {
public:
    // A connection that only reads opens no file that is missing, never
    // writes, and leaves the journal mode as it finds it: a second
    // connection that reads beside the writing one.
    enum class Access { readWrite, readOnly };

    // Opens the database file at the path; the exact text ":memory:" opens a
    // private in-memory database.
    explicit SQLiteConnection(const std::string& path, Access access = Access::readWrite);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    // Runs one or more statements separated by semicolons, without
    // parameters and without reading rows.
    void execute(const std::string& sql);

    // Prepares the first statement of the text and binds the parameters.
    SQLiteStatement prepare(const std::string& sql,
                            const std::vector<SQLiteValue>& parameters = {});

    // Every row of the statement; nothing is returned when a step fails.
    std::vector<SQLiteRow> query(const std::string& sql,
                                 const std::vector<SQLiteValue>& parameters = {});

    // Steps the statement once and returns the number of rows it changed.
    std::int64_t run(const std::string& sql, const std::vector<SQLiteValue>& parameters = {});

    // The database's user_version: 0 for a new database.
    std::int64_t userVersion();
    void setUserVersion(std::int64_t version);

    // The path of the database's write-ahead log; nothing for a database
    // in memory.
    std::optional<std::string> logPath() const;

    // From now on a lock that another connection holds is waited for until
    // the deadline, where that is later than the usual five seconds from
    // the wait's start. Safe from any thread, also while a statement waits.
    void waitForLocksUntil(std::chrono::steady_clock::time_point deadline);

private:
    // SQLite's busy handler: true (after a pause) to try the lock again.
    static int retryLock(void* connection, int attempts);

    sqlite3* m_handle = nullptr;
    // Since the epoch of the steady clock; zero for none.
    std::atomic<std::chrono::steady_clock::rep> m_lockDeadline{0};
    // When the current wait for a lock began; only the thread running the
    // statement touches it.
    std::chrono::steady_clock::time_point m_lockWaitSince;
};

} // namespace vantorel
