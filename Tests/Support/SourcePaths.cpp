#include <Tests/Support/SourcePaths.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vantorel::testing {

std::filesystem::path sourceDirectory() {
    if (const char* fromEnvironment = std::getenv("VANTOREL_SOURCE_DIR"))
        return fromEnvironment;
    return VANTOREL_SOURCE_ROOT;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::ostringstream content;
    content << stream.rdbuf();
    return content.str();
}

} // namespace vantorel::testing
