#pragma once

// Saves a whole file so that a reader only ever finds the old content or the
// new one: the bytes go to a temporary file in the target's folder, which is
// flushed to disk and then renamed over the target. A failure at any step
// removes the temporary file and leaves whatever stood under the name before.
// Used for every export and for the settings file.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/Error.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace vantorel {

// Why a file could not be saved: the step and the system's reason.
class FileWriteError : public Error {
public:
    FileWriteError(std::string step, int errorNumber);

    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

class AtomicFileWriter {
public:
    // Who may read the saved file.
    enum class Access {
        // A file replaced keeps its permissions and group, as the user set
        // them (under a symbolic link, those of the file it points to); a
        // new file gets 0666 under the process umask, as any new file of the
        // user does (0644 with the usual 022).
        asReplaced,
        // 0600 under the umask, whatever stood under the name: for files
        // that are the user's alone.
        ownerOnly,
    };

    // A file already at `path` is replaced, and a symbolic link there is
    // replaced, not followed: the file it points to stays as it was. Blocks
    // for the write and the flushes; throws FileWriteError. Safe on any
    // thread; two saves to one path at once leave one of them whole.
    static void write(const std::filesystem::path& path, std::string_view bytes,
                      Access access = Access::asReplaced);
    // The same with the bytes handed over as `produce` makes them, so that a
    // large export is written without being held whole; what `produce`
    // throws fails the save as a write failure does.
    static void write(const std::filesystem::path& path,
                      const std::function<void(const ByteSink&)>& produce,
                      Access access = Access::asReplaced);
};

} // namespace vantorel
