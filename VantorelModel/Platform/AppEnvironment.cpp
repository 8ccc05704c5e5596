#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelModel/Platform/AppEnvironment.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <string_view>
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

// The folder a user-dirs line names: its value in double quotes, either
// "$HOME" with an optional path after it or an absolute path, a backslash
// keeping the character after it as it is. Nothing for any other form.
std::optional<std::filesystem::path> userDirsValue(std::string_view value,
                                                   const std::filesystem::path& home) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] == '\\' && index + 1 < value.size())
            ++index;
        text += value[index];
    }
    static constexpr std::string_view homeVariable = "$HOME";
    if (text.starts_with(homeVariable)) {
        const std::string_view rest = std::string_view(text).substr(homeVariable.size());
        if (rest.empty())
            return home;
        if (rest.front() != '/')
            return std::nullopt;
        return home / std::filesystem::path(rest.substr(1));
    }
    if (!text.starts_with('/'))
        return std::nullopt;
    return std::filesystem::path(text);
}

std::optional<std::filesystem::path> xdgDocumentsFolder(const std::filesystem::path& home) {
    std::ifstream file(baseFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    static constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    std::optional<std::filesystem::path> found;
    for (std::string line; std::getline(file, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || !std::string_view(line).substr(start).starts_with(key))
            continue;
        std::string_view value = std::string_view(line).substr(start + key.size());
        value = value.substr(0, value.find_last_not_of(" \t\r") + 1);
        // As the shell that sources the file: the last line wins.
        found = userDirsValue(value, home);
    }
    return found;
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

std::filesystem::path documentsFolder() {
    try {
        const std::filesystem::path home = homeFolder();
        std::error_code error;
        if (const auto documents = xdgDocumentsFolder(home);
            documents && std::filesystem::is_directory(*documents, error))
            return *documents;
        return home;
    } catch (const std::exception&) {
        return {};
    }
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
