#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelModel/Platform/AppEnvironment.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vantorel {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    throw std::filesystem::filesystem_error(
        "no home folder", std::make_error_code(std::errc::no_such_file_or_directory));
}

// An XDG base folder: the variable's value when it is an absolute path (the
// XDG rules ignore relative ones), else the fallback below the home folder.
std::filesystem::path baseFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path path(value);
        if (path.is_absolute())
            return path;
    }
    return homeFolder() / fallback;
}

} // namespace

std::filesystem::path applicationSupportFolder() {
    const std::filesystem::path base = baseFolder("XDG_DATA_HOME", ".local/share");
    std::filesystem::create_directories(base);
    const std::filesystem::path folder = base / std::string(BuildInfo::displayName);
    // Scans of intranet sites are nobody else's business: the folder is the
    // user's alone. An existing folder is used as it is.
    if (mkdir(folder.c_str(), 0700) != 0) {
        const int error = errno;
        if (error != EEXIST || !std::filesystem::is_directory(folder))
            throw std::filesystem::filesystem_error(
                "cannot create the data folder", folder,
                std::error_code(error == EEXIST ? ENOTDIR : error, std::generic_category()));
    }
    return folder;
}

std::filesystem::path settingsFolder() {
    return baseFolder("XDG_CONFIG_HOME", ".config") / "vantorel";
}

std::string appVersion() {
    return BuildInfo::version.empty() ? "1.0.0" : std::string(BuildInfo::version);
}

std::string appBuildNumber() {
    return BuildInfo::buildNumber.empty() ? "1" : std::string(BuildInfo::buildNumber);
}

bool isRunningTests() {
    return std::getenv("XCTestConfigurationFilePath") != nullptr;
}

} // namespace vantorel
