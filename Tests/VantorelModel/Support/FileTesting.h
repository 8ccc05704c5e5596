/*
 * Lets tests check a written file's bytes and permissions.
 */
#pragma once

// Reading files back in tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace vantorel::testing {

// Gives an empty string when the file cannot be opened.
inline std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The permission bits.
inline mode_t modeOf(const std::filesystem::path& path) {
    // Zeroed, so a failed stat reads as mode 0.
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

} // namespace vantorel::testing
