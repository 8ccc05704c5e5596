#pragma once

// Why the data folder or the scan database could not be opened at start-up,
// in the terms a user acts on (restore a backup, fix permissions, update
// Vantorel), and the file it concerns. The start-up failure screen shows
// description(): the reason's text, then the file's path. The file itself
// is never changed here: the reason is read from the error (SQLite's code,
// the system's errno) and, for a file SQLite refuses, its first bytes.

#include <VantorelCore/Support/Error.h>

#include <exception>
#include <filesystem>

namespace vantorel {

class ScanDatabaseOpenError : public Error {
public:
    enum class Reason {
        // Cut short or damaged: SQLite's own header with a body it cannot read.
        damaged,
        // Not an SQLite file, or another program's SQLite database.
        notAScanDatabase,
        newerVersion,
        permissionDenied,
        other,
    };

    static constexpr const char* damagedText =
        "Vantorel could not open its scan database because the file is damaged or incomplete. "
        "Restore it from a backup, or move it out of its folder to start with an empty database.";
    static constexpr const char* notAScanDatabaseText =
        "Vantorel could not open its scan database because the file in its place is not a "
        "Vantorel scan database. Put your scan database back from a backup, or move the file out "
        "of its folder to start with an empty database.";
    static constexpr const char* newerVersionText =
        "Your scans were saved by a newer version of Vantorel. Update the app to open them.";
    static constexpr const char* permissionDeniedText =
        "Vantorel is not allowed to read and write its scan database. Give your user read and "
        "write access to the file and its folder, then start Vantorel again.";
    static constexpr const char* otherText =
        "Vantorel could not open its scan database in its data folder.";

    ScanDatabaseOpenError(Reason reason, std::filesystem::path file);

    // The reason for what creating the data folder, taking its lock or
    // opening the store at `database` threw. The file named is the path a
    // file-system error carries, else `database`.
    static ScanDatabaseOpenError diagnosed(const std::exception_ptr& error,
                                           const std::filesystem::path& database);

    Reason reason() const { return m_reason; }
    const std::filesystem::path& file() const { return m_file; }

private:
    Reason m_reason;
    std::filesystem::path m_file;
};

} // namespace vantorel
