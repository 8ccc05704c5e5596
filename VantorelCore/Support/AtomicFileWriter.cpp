#include <VantorelCore/Support/AtomicFileWriter.h>
#include <VantorelCore/Support/SecureRandom.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorel {

FileWriteError::FileWriteError(std::string step, int errorNumber)
    : Error(step + ": " + std::strerror(errorNumber))
    , m_errorNumber(errorNumber) {}

namespace {

// Closes and removes the temporary file unless the rename took it over.
class TemporaryFile {
public:
    TemporaryFile(std::filesystem::path path, int descriptor)
        : m_path(std::move(path))
        , m_descriptor(descriptor) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        closeDescriptor();
        if (!m_renamed)
            ::unlink(m_path.c_str());
    }

    int descriptor() const { return m_descriptor; }
    const std::filesystem::path& path() const { return m_path; }

    // A close can report a write-back failure, so its result counts.
    void close() {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        if (::close(descriptor) != 0)
            throw FileWriteError("Closing the temporary file failed", errno);
    }
    void markRenamed() { m_renamed = true; }

private:
    void closeDescriptor() {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

    std::filesystem::path m_path;
    int m_descriptor = -1;
    bool m_renamed = false;
};

std::string randomSuffix() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string suffix;
    for (const unsigned char byte : secureRandomBytes(8)) {
        suffix += digits[byte >> 4];
        suffix += digits[byte & 0x0f];
    }
    return suffix;
}

// A new file beside the target, hidden by its leading dot, under a name
// nobody else holds (O_EXCL).
TemporaryFile createTemporaryFile(const std::filesystem::path& target, mode_t mode) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path candidate =
            folder / ("." + target.filename().string() + "." + randomSuffix() + ".tmp");
        const int descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (descriptor >= 0)
            return TemporaryFile(std::move(candidate), descriptor);
        if (errno != EEXIST || attempt >= 16)
            throw FileWriteError("Creating a temporary file beside " + target.string() + " failed",
                                 errno);
    }
}

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileWriteError("Writing the temporary file failed", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// So the rename itself survives a crash. Some file systems cannot flush a
// folder; the file's own content is already safe then.
void syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Who could read and change the file the save replaces: its permission bits
// and group. Under a symbolic link, which is replaced, not followed, those of
// the file it points to; nothing for a new name, or a link to no regular file.
struct ReplacedAccess {
    mode_t mode = 0;
    gid_t group = 0;
};

std::optional<ReplacedAccess> replacedAccess(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    if (S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return ReplacedAccess{status.st_mode & 0777, status.st_gid};
}

// Gives the new file the replaced one's group and mode, exactly, not under
// the umask. When the group cannot be given (the user is not in it), the new
// file keeps its own, whose members get only what everybody else had:
// nobody reads the export who could not read the file it replaced.
void takeOverAccess(int descriptor, const ReplacedAccess& replaced) {
    mode_t mode = replaced.mode;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        throw FileWriteError("Reading the temporary file's owner failed", errno);
    if (status.st_gid != replaced.group &&
        ::fchown(descriptor, static_cast<uid_t>(-1), replaced.group) != 0)
        mode = (mode & ~mode_t{070}) | ((mode & 07) << 3);
    if (::fchmod(descriptor, mode) != 0)
        throw FileWriteError("Setting the permissions of the temporary file failed", errno);
}

} // namespace

void AtomicFileWriter::write(const std::filesystem::path& path, std::string_view bytes,
                             Access access) {
    write(
        path, [bytes](const ByteSink& sink) { sink(bytes); }, access);
}

void AtomicFileWriter::write(const std::filesystem::path& path,
                             const std::function<void(const ByteSink&)>& produce, Access access) {
    const std::optional<ReplacedAccess> replaced =
        access == Access::asReplaced ? replacedAccess(path) : std::nullopt;
    // A file that takes over a replaced file's access is the user's alone
    // until it is written; a new one is made with its final mode.
    TemporaryFile file =
        createTemporaryFile(path, access == Access::ownerOnly || replaced ? 0600 : 0666);
    produce([&file](std::string_view bytes) { writeAll(file.descriptor(), bytes); });
    if (replaced)
        takeOverAccess(file.descriptor(), *replaced);
    if (::fsync(file.descriptor()) != 0)
        throw FileWriteError("Flushing the temporary file failed", errno);
    file.close();
    if (::rename(file.path().c_str(), path.c_str()) != 0)
        throw FileWriteError("Renaming the temporary file to " + path.string() + " failed", errno);
    file.markRenamed();
    syncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
}

} // namespace vantorel
