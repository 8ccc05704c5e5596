#pragma once

// Copies the write-ahead log back into the database file on a thread of its
// own, for a writer that has just committed a large transaction (a scan's
// save) and should not wait for the copy and its sync. The checkpoint is
// passive: readers and writers go on beside it, and what it cannot copy yet
// (frames a reader still needs) waits for the next one. Nothing depends on
// it for durability, since the log holds every commit until it is copied.
//
// Thread-safety: any thread may request; a request returns at once.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vantorel {

class WALCheckpointer {
public:
    // The database at the path; ":memory:" has no log, and nothing is done.
    explicit WALCheckpointer(std::string path);
    // Finishes a checkpoint that was requested, then stops.
    ~WALCheckpointer();

    WALCheckpointer(const WALCheckpointer&) = delete;
    WALCheckpointer& operator=(const WALCheckpointer&) = delete;

    // A checkpoint soon; requests that come while one waits are one.
    void request() noexcept;

private:
    void run() noexcept;

    const std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_requested;
    bool m_pending = false;
    bool m_stopping = false;
    std::thread m_thread; // started by the first request
};

} // namespace vantorel
