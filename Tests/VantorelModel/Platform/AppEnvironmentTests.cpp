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
    EXPECT_EQ(applicationSupportFolder(), folder);
    EXPECT_TRUE(std::filesystem::exists(folder / "kept"));
}

TEST(ApplicationSupportFolder, FallsBackToTheHomeFolderAndFailsOnAPlainFile) {
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("HOME", home.path().string());
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("relative/data")}) {
        SCOPED_TRACE(value.value_or("unset"));
        environment.set("XDG_DATA_HOME", value);
        EXPECT_EQ(applicationSupportFolder(), home.path() / ".local" / "share" / "Vantorel");
    }

    TemporaryDirectory blocked;
    environment.set("XDG_DATA_HOME", blocked.path().string());
    std::ofstream(blocked.path() / "Vantorel") << "not a folder";
    EXPECT_THROW(applicationSupportFolder(), std::filesystem::filesystem_error);
}

TEST(SettingsFolder, FollowsTheConfigDirectory) {
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("HOME", home.path().string());
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(settingsFolder(), home.path() / ".config" / "vantorel");
    environment.set("XDG_CONFIG_HOME", (home.path() / "conf").string());
    EXPECT_EQ(settingsFolder(), home.path() / "conf" / "vantorel");
}

TEST(AppEnvironment, TheTestHarnessVariableCountsEvenWhenEmpty) {
    ScopedEnvironment environment;
    environment.set("XCTestConfigurationFilePath", std::nullopt);
    EXPECT_FALSE(isRunningTests());
    environment.set("XCTestConfigurationFilePath", "");
    EXPECT_TRUE(isRunningTests());
}

TEST(AppEnvironment, VersionAndBuildComeFromTheBuild) {
    EXPECT_EQ(appVersion(), "1.0.0");
    EXPECT_EQ(appBuildNumber(), "1");
}

TEST(DataFolderLock, KeepsASecondHolderOutUntilTheFirstLetsGo) {
    TemporaryDirectory folder;
    auto first = DataFolderLock::acquire(folder.path());
    EXPECT_EQ(modeOf(folder.path() / DataFolderLock::fileName), 0600u);
    try {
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
    EXPECT_THROW(DataFolderLock::acquire(folder.path() / "missing"),
                 std::filesystem::filesystem_error);
}

} // namespace
} // namespace vantorel
