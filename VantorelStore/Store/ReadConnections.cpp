/*
 * Lends a read connection as a lease whose destructor ends the loan. For a file, lease() reuses an
 * idle reader or opens one, and giveBack() keeps it or lets it close; for an in-memory database
 * the lease holds the writer's mutex instead.
 */
#include <VantorelStore/Store/ReadConnections.h>

namespace vantorel {

namespace {

constexpr const char* inMemoryPath = ":memory:";

} // namespace

ReadConnections::ReadConnections(std::string path, SQLiteConnection& writer,
                                 std::mutex& writerMutex)
    : m_path(std::move(path))
    , m_writer(writer)
    , m_writerMutex(writerMutex) {}

ReadConnections::Lease ReadConnections::lease() {
    // This blocks until the writer's mutex is free, so a thread already holding it must not ask
    // for a lease here.
    if (m_path == inMemoryPath)
        return Lease(*this, std::unique_lock(m_writerMutex));
    std::unique_ptr<SQLiteConnection> reader;
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            reader = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    if (!reader)
        reader = std::make_unique<SQLiteConnection>(m_path, SQLiteConnection::Access::readOnly);
    return Lease(*this, std::move(reader));
}

void ReadConnections::giveBack(std::unique_ptr<SQLiteConnection> reader) noexcept {
    {
        std::lock_guard lock(m_mutex);
        if (m_idle.size() < keptIdle) {
            m_idle.push_back(std::move(reader));
            return;
        }
    }
    // Closed outside the lock.
}

// The pointer is read from the member because the parameter is already moved from; this relies on
// m_reader being declared before m_connection.
ReadConnections::Lease::Lease(ReadConnections& pool, std::unique_ptr<SQLiteConnection> reader)
    : m_pool(&pool)
    , m_reader(std::move(reader))
    , m_connection(m_reader.get()) {}

ReadConnections::Lease::Lease(ReadConnections& pool, std::unique_lock<std::mutex> writerLock)
    : m_pool(&pool)
    , m_writerLock(std::move(writerLock))
    , m_connection(&pool.m_writer) {}

ReadConnections::Lease::~Lease() {
    // Null for a moved-from lease and for one on the writer, whose lock is released with its
    // member.
    if (m_reader)
        m_pool->giveBack(std::move(m_reader));
}

} // namespace vantorel
