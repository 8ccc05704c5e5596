#pragma once

#include <filesystem>
#include <string>

namespace vantorel::testing {

// The repository's top folder, for fixtures kept in the source tree.
std::filesystem::path sourceDirectory();

// The whole content of a file; fails the test when it cannot be read.
std::string readFile(const std::filesystem::path& path);

} // namespace vantorel::testing
