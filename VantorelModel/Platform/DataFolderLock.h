#pragma once

// The one-instance lock on the application's data folder. The model
// factory takes it before the scan store opens and keeps it for the life of
// the process, so a second instance can never mark the first one's running
// scans as interrupted. An advisory flock() on a lock file: the kernel lets
// go of it when the process ends, however it ends.

#include <VantorelCore/Support/Error.h>

#include <filesystem>
#include <memory>

namespace vantorel {

// Another process holds the lock.
class DataFolderLockError : public Error {
public:
    DataFolderLockError()
        : Error("Vantorel is already running.") {}
};

class DataFolderLock {
public:
    static constexpr const char* fileName = "Vantorel.lock";

    // Takes the lock in `folder` without waiting. Throws DataFolderLockError
    // when another process holds it, std::filesystem::filesystem_error when
    // the lock file cannot be opened.
    static std::unique_ptr<DataFolderLock> acquire(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int descriptor)
        : m_descriptor(descriptor) {}

    int m_descriptor;
};

} // namespace vantorel
