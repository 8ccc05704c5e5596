#include <VantorelStore/SQLite/SQLiteConnection.h>
#include <VantorelStore/SQLite/WALCheckpointer.h>

#include <memory>
#include <utility>

namespace vantorel {

WALCheckpointer::WALCheckpointer(std::string path)
    : m_path(std::move(path)) {}

WALCheckpointer::~WALCheckpointer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_requested.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void WALCheckpointer::request() noexcept {
    if (m_path == ":memory:")
        return;
    std::lock_guard lock(m_mutex);
    m_pending = true;
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (...) {
            // Without a thread, SQLite's own checkpoints at later commits
            // copy the log.
            m_pending = false;
            return;
        }
    }
    m_requested.notify_one();
}

void WALCheckpointer::run() noexcept {
    std::unique_ptr<SQLiteConnection> connection;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_requested.wait(lock, [&] { return m_pending || m_stopping; });
            if (!m_pending)
                return;
            m_pending = false;
        }
        try {
            // A connection of its own: the writer's is the writer's alone.
            if (!connection)
                connection = std::make_unique<SQLiteConnection>(m_path);
            connection->execute("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (...) {
            // Left to the next checkpoint, this one's or SQLite's own.
            connection.reset();
        }
    }
}

} // namespace vantorel
