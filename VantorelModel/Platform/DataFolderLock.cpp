/*
 * Holds an exclusive flock on a file in the data folder for as long as the DataFolderLock object
 * lives. The lock belongs to the open descriptor, so closing it releases the lock, and the kernel
 * does the same when the process ends.
 */
#include <VantorelModel/Platform/DataFolderLock.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace vantorel {

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / fileName;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw std::filesystem::filesystem_error("cannot open the lock file", path,
                                                std::error_code(errno, std::generic_category()));
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which gets its own
    // exception type.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(descriptor);
        if (error == EWOULDBLOCK)
            throw DataFolderLockError();
        throw std::filesystem::filesystem_error("cannot lock the data folder", path,
                                                std::error_code(error, std::generic_category()));
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor));
}

DataFolderLock::~DataFolderLock() {
    close(m_descriptor);
}

} // namespace vantorel
