#include <Tests/Support/GoldenFile.h>
#include <Tests/Support/SourcePaths.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace vantorel::testing {

void expectGoldenFile(const std::filesystem::path& path, std::string_view actual) {
    const char* update = std::getenv("VANTOREL_UPDATE_GOLDEN");
    if (update && std::string_view(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << actual;
        ADD_FAILURE() << "rewrote " << path << "; review it and run again without the variable";
        return;
    }
    EXPECT_EQ(actual, readFile(path)) << "golden file " << path;
}

} // namespace vantorel::testing
