#include <Tests/Support/SourcePaths.h>

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vantorel::testing {

std::filesystem::path sourceDirectory() {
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
