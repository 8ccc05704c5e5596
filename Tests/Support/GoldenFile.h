#pragma once

// Reviewed golden files: an output compared byte for byte with the file
// committed beside its test. With VANTOREL_UPDATE_GOLDEN=1 in the environment
// the file is rewritten with the output instead and the test fails, so a
// rewritten file is always read over before it is committed and a run with
// the variable set never passes unseen.

#include <filesystem>
#include <string_view>

namespace vantorel::testing {

void expectGoldenFile(const std::filesystem::path& path, std::string_view actual);

} // namespace vantorel::testing
