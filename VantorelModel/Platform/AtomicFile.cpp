/*
 * Replaces a file by filling a temporary one in the same folder and renaming it over the target.
 * The order matters: contents and mode are set and synced before the rename, so the name never
 * leads to a half-written file. Each failure up to the rename removes the temporary file and
 * throws.
 */
#include <VantorelModel/Platform/AtomicFile.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorel {
namespace {

[[noreturn]] void fail(const char* step, int error) {
    throw AtomicFileError(std::string(step) + ": " + std::strerror(error));
}

void writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("writing the file failed", errno);
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the loop continues
        // with the remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // For "a/b.txt" this is "a/.b.txt.XXXXXX", whose X's mkostemp replaces in place. Sharing the
    // folder keeps the rename within one file system.
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp opens with O_EXCL and mode 0600, so nobody else can have the
    // file open before it holds the whole contents.
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        fail("creating the file failed", errno);
    try {
        writeAll(descriptor, bytes);
        if (fchmod(descriptor, mode) != 0)
            fail("setting the file's permissions failed", errno);
        if (fsync(descriptor) != 0)
            fail("writing the file to disk failed", errno);
    } catch (...) {
        close(descriptor);
        unlink(temporary.c_str());
        throw;
    }
    if (close(descriptor) != 0) {
        // Saved first, since unlink may overwrite errno.
        const int error = errno;
        unlink(temporary.c_str());
        fail("writing the file failed", error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        fail("replacing the file failed", error);
    }
    // The rename itself reaches the disk only with the folder.
    if (const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
}

} // namespace vantorel
