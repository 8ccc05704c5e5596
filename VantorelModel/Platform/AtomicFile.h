#pragma once

// Writing a whole file so that readers see either the old contents or the
// new ones, never a part: a temporary file beside it, written and synced,
// then renamed over the old one, and the folder synced. Blocks on the disk;
// any thread.

#include <VantorelCore/Support/Error.h>

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace vantorel {

class AtomicFileError : public Error {
public:
    // The text names the step and the system's reason, never the contents.
    explicit AtomicFileError(std::string description)
        : Error(std::move(description)) {}
};

// Replaces (or creates) the file at `path` with `bytes`; the new file gets
// `mode`. On failure the old file, if any, is left as it was and the
// temporary file is removed. Throws AtomicFileError.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t mode = 0600);

} // namespace vantorel
