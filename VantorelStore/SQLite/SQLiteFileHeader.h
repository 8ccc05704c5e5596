#pragma once

// The start of a file SQLite wrote, read without opening it as a database:
// a file refused by SQLite that begins so was one and is damaged, and the
// write version says which journal it keeps.

#include <filesystem>
#include <optional>

namespace vantorel {

struct SQLiteFileHeader {
    // The header's "file format write version": 1 for the rollback
    // journal, 2 for the write-ahead log.
    int writeVersion = 0;

    // None when the file is missing or does not begin with SQLite's header.
    static std::optional<SQLiteFileHeader> read(const std::filesystem::path& file);
};

} // namespace vantorel
