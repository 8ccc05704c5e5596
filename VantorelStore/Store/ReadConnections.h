#pragma once

#include <VantorelStore/SQLite/SQLiteConnection.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantorel {

// The scan store's connections that read beside its one writing connection:
// with write-ahead logging a reader sees the last committed state while a
// save is under way, so reads never wait for writes. Each is lent to one
// thread at a time (the connections have no mutex of their own) and opened
// when none is free; a few are kept for the next reads.
//
// An in-memory database can have no second connection: there the writing
// connection itself is lent, under the writers' lock, so reads and writes
// take turns as they did with one connection.
//
// Thread-safety: any thread may lend one; the pool's lock is held only to
// take or give back an idle connection, never while one is opened.
class ReadConnections {
public:
    // `writer` and `writerMutex` belong to the store and outlive the pool.
    ReadConnections(std::string path, SQLiteConnection& writer, std::mutex& writerMutex);

    // A connection lent until the lease goes.
    class Lease {
    public:
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();

        SQLiteConnection& connection() const { return *m_connection; }

    private:
        friend class ReadConnections;
        Lease(ReadConnections& pool, std::unique_ptr<SQLiteConnection> reader);
        Lease(ReadConnections& pool, std::unique_lock<std::mutex> writerLock);

        ReadConnections* m_pool;
        std::unique_ptr<SQLiteConnection> m_reader;
        std::unique_lock<std::mutex> m_writerLock;
        SQLiteConnection* m_connection;
    };

    // Throws SQLiteError when a new connection cannot be opened.
    Lease lease();

private:
    static constexpr std::size_t keptIdle = 8;

    void giveBack(std::unique_ptr<SQLiteConnection> reader) noexcept;

    const std::string m_path;
    SQLiteConnection& m_writer;
    std::mutex& m_writerMutex;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<SQLiteConnection>> m_idle;
};

} // namespace vantorel
