#pragma once

// What several parts of the application read about the process it runs
// in: its data folder, the user's documents folder, its version and build,
// and whether a test harness started it. No state: any thread may call.

#include <filesystem>
#include <string>

namespace vantorel {

// The application's own folder in the user's data directory:
// $XDG_DATA_HOME/Vantorel when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/Vantorel. Created when missing, with every missing folder
// above it; the folder itself readable by the user alone. Throws the file
// system's std::filesystem::filesystem_error unchanged, for example when a
// plain file stands in its place.
std::filesystem::path applicationSupportFolder();

// The folder of the settings file: $XDG_CONFIG_HOME/vantorel when
// XDG_CONFIG_HOME is absolute, else ~/.config/vantorel. Not created here.
std::filesystem::path settingsFolder();

// Where a save dialog opens first: the user's documents folder as the XDG
// user-dirs file names it (XDG_DOCUMENTS_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs) when that
// is an existing folder, else the home folder. Reads the small file each
// call; never throws (an empty path when not even a home folder is known).
std::filesystem::path documentsFolder();

// The version the build carries, "1.0.0" when it carries none.
std::string appVersion();
// The build number the build carries, "1" when it carries none.
std::string appBuildNumber();

// True when the environment holds "XCTestConfigurationFilePath", whatever
// its value (also an empty one): a test harness then runs the process and
// the application builds nothing.
bool isRunningTests();

} // namespace vantorel
