// The data folder, the one-instance lock and the environment tests.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelModel/Support/FileTesting.h>
#include <Tests/VantorelModel/Support/ScopedEnvironment.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Platform/DataFolderLock.h>

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vantorel {
namespace {

using testing::contentsOf;
using testing::modeOf;
using testing::ScopedEnvironment;
using testing::TemporaryDirectory;

// The variable names a path two levels below the temporary folder, and neither level exists yet,
// so the call has to make the missing parents as well as the folder itself.
TEST(ApplicationSupportFolder, IsMadeForTheUserAloneInTheDataDirectory) {
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", (home.path() / "data" / "deeper").string());

    const std::filesystem::path folder = applicationSupportFolder();
    EXPECT_EQ(folder, home.path() / "data" / "deeper" / "Vantorel");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    // An existing folder is used as it is.
    std::ofstream(folder / "kept") << "x";
    // The file written between the two calls shows that the second one neither replaces nor
    // empties the folder.
    EXPECT_EQ(applicationSupportFolder(), folder);
    EXPECT_TRUE(std::filesystem::exists(folder / "kept"));
}

TEST(ApplicationSupportFolder, FallsBackToTheHomeFolderAndFailsOnAPlainFile) {
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("HOME", home.path().string());
    // An unset variable and a relative path both count as no data directory, so each round must
    // end below HOME. HOME points at the temporary folder, which keeps the fallback out of the
    // real user's files. The second round finds the folder the first one made.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("relative/data")}) {
        SCOPED_TRACE(value.value_or("unset"));
        environment.set("XDG_DATA_HOME", value);
        EXPECT_EQ(applicationSupportFolder(), home.path() / ".local" / "share" / "Vantorel");
    }

    TemporaryDirectory blocked;
    environment.set("XDG_DATA_HOME", blocked.path().string());
    // A plain file takes the very name the folder needs, so the folder can't be made and the error
    // reaches the caller instead of a path that can't be used.
    std::ofstream(blocked.path() / "Vantorel") << "not a folder";
    EXPECT_THROW(applicationSupportFolder(), std::filesystem::filesystem_error);
}

TEST(SettingsFolder, FollowsTheConfigDirectory) {
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("HOME", home.path().string());
    // Cleared first, because a value inherited from the surrounding environment would win over
    // HOME and the default below .config would go untested.
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(settingsFolder(), home.path() / ".config" / "vantorel");
    environment.set("XDG_CONFIG_HOME", (home.path() / "conf").string());
    EXPECT_EQ(settingsFolder(), home.path() / "conf" / "vantorel");
}

TEST(DocumentsFolder, IsTheFolderTheUserDirsFileNamesElseTheHomeFolder) {
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("HOME", home.path().string());
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    std::filesystem::create_directories(home.path() / ".config");
    // The folders that rows expect must exist, since a named folder that is missing gives the home
    // folder instead. "Documents" is left out on purpose for the row that needs it missing.
    std::filesystem::create_directories(home.path() / "Dokumente" / "Büro");
    std::filesystem::create_directories(home.path() / "elsewhere");
    const std::string elsewhere = (home.path() / "elsewhere").string();
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::filesystem::path expected;
    };
    // Every refused line ends at the home folder, never at an error. The row with two lines also
    // has spaces before the name and after the closing quote, which must not keep the line from
    // counting.
    const Case cases[] = {
        {"no file", std::nullopt, home.path()},
        {"below the home folder",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/B\xC3\xBCro\"\n",
         home.path() / "Dokumente" / "Büro"},
        {"an absolute path", "XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"\n", elsewhere},
        {"the last line wins",
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n  XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"  \n",
         elsewhere},
        {"a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home.path()},
        {"the home folder itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", home.path()},
        {"no documents line", "XDG_MUSIC_DIR=\"$HOME/elsewhere\"\n", home.path()},
        {"not in quotes", "XDG_DOCUMENTS_DIR=$HOME/elsewhere\n", home.path()},
        {"a relative path", "XDG_DOCUMENTS_DIR=\"elsewhere\"\n", home.path()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto file = home.path() / ".config" / "user-dirs.dirs";
        // Each row starts without the file of the row before, or "no file" would depend on the
        // order of the rows. Removing a file that isn't there is no error.
        std::filesystem::remove(file);
        if (row.file)
            std::ofstream(file) << *row.file;
        EXPECT_EQ(documentsFolder(), row.expected);
    }

    // The file lives in the config directory.
    environment.set("XDG_CONFIG_HOME", (home.path() / "conf").string());
    // The last row's file is still in .config and names a relative path, which gives the home
    // folder. Getting Dokumente therefore proves that the file in conf was read.
    std::filesystem::create_directories(home.path() / "conf");
    std::ofstream(home.path() / "conf" / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(documentsFolder(), home.path() / "Dokumente");
}

TEST(AppEnvironment, TheTestHarnessVariableCountsEvenWhenEmpty) {
    ScopedEnvironment environment;
    environment.set("XCTestConfigurationFilePath", std::nullopt);
    EXPECT_FALSE(isRunningTests());
    // An empty value still leaves the variable set, and being set is what counts; only nullopt
    // takes it away.
    environment.set("XCTestConfigurationFilePath", "");
    EXPECT_TRUE(isRunningTests());
}

TEST(AppEnvironment, VersionAndBuildComeFromTheBuild) {
    EXPECT_EQ(appVersion(), "1.0.0");
    EXPECT_EQ(appBuildNumber(), "1");
}

TEST(DataFolderLock, KeepsASecondHolderOutUntilTheFirstLetsGo) {
    TemporaryDirectory folder;
    // The returned pointer owns the lock, so it must be kept in a variable: a discarded result
    // would let go at once and the second attempt below would succeed.
    auto first = DataFolderLock::acquire(folder.path());
    EXPECT_EQ(modeOf(folder.path() / DataFolderLock::fileName), 0600u);
    try {
        // This second attempt comes from the same process, so the lock has to conflict there too.
        // A lock that belongs to the process, as POSIX fcntl record locks do, would be granted
        // again.
        DataFolderLock::acquire(folder.path());
        ADD_FAILURE() << "a second lock was granted";
    } catch (const DataFolderLockError& error) {
        EXPECT_EQ(error.description(), "Vantorel is already running.");
    }
    first.reset();
    EXPECT_NE(DataFolderLock::acquire(folder.path()), nullptr);
}

TEST(DataFolderLock, FailsWithTheFileSystemsErrorWhenTheFolderIsMissing) {
    TemporaryDirectory folder;
    // The folder is not made on demand: a missing one surfaces as a filesystem error, not as the
    // "already running" message of a held lock.
    EXPECT_THROW(DataFolderLock::acquire(folder.path() / "missing"),
                 std::filesystem::filesystem_error);
}

} // namespace
} // namespace vantorel
