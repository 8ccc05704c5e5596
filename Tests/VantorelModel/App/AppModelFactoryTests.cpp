// The model factory in a temporary data and config folder: what it builds
// and wires, settings it cannot read (those that guard the MCP server's
// access keep it off, others do not), the lock that keeps a second instance
// out, the failures that stop the start and what they say, and the
// tool-call hook over a real MCP connection.

#include <Tests/Support/ManualExecutor.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>
#include <Tests/VantorelModel/Support/FileTesting.h>
#include <Tests/VantorelModel/Support/MainThreadPump.h>
#include <Tests/VantorelModel/Support/ModelDoubles.h>
#include <Tests/VantorelModel/Support/ScopedEnvironment.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/ScanDatabaseOpenError.h>
#include <VantorelModel/Platform/DataFolderLock.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>
#include <VantorelModel/Settings/SettingsFile.h>
#include <VantorelStore/SQLite/SQLiteConnection.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantorel {
namespace {

using testing::contentsOf;
using testing::modeOf;
using testing::pumpUntil;

// Builds real models through AppModel::live and checks what they leave on disk, how their services
// are wired and how the MCP server behaves. The constructor points the data and config variables
// into a temporary home, and live() and the path helpers then work on the same folders. A test
// that needs a certain settings file or database writes it before calling live(). Work for the
// main thread waits in the ManualExecutor until runPending or pumpUntil runs it, so the effects of
// a launch or a settings change appear only after that.
class AppModelFactory : public ::testing::Test {
protected:
    // live() takes no folder, so the environment is what keeps a test away from the real user's
    // data; it has to be set before the first model is built.
    AppModelFactory() {
        environment.set("XDG_DATA_HOME", (home.path() / "data").string());
        environment.set("XDG_CONFIG_HOME", (home.path() / "config").string());
    }

    // Each call builds a new model on the same folders, so a second call while an earlier model is
    // alive meets that model's lock.
    std::shared_ptr<AppModel> live() { return AppModel::live(main, saver); }
    std::filesystem::path dataFolder() const { return home.path() / "data" / "Vantorel"; }
    // The config folder is spelled in lower case, unlike the data folder. Each call makes a new
    // SettingsFile, separate from the one a model works with.
    SettingsFile settingsFile() const {
        return SettingsFile(home.path() / "config" / "vantorel" / SettingsFile::fileName);
    }

    // Declared first because the constructor takes its path from it. Members are destroyed in
    // reverse order, so the environment is restored before the folder goes.
    testing::TemporaryDirectory home;
    testing::ScopedEnvironment environment;
    std::shared_ptr<testing::ManualExecutor> main = std::make_shared<testing::ManualExecutor>();
    std::shared_ptr<testing::PreparedFileSaver> saver =
        std::make_shared<testing::PreparedFileSaver>();
};

TEST_F(AppModelFactory, BuildsAndWiresEveryServiceWithoutStartingAny) {
    const std::shared_ptr<AppModel> model = live();
    // Only the owner may enter the folder or read the database.
    EXPECT_EQ(modeOf(dataFolder()), 0700u);
    EXPECT_EQ(modeOf(dataFolder() / "Scans.sqlite"), 0600u);
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / DataFolderLock::fileName));

    EXPECT_TRUE(model->engine().supportsJavaScriptRendering());
    EXPECT_EQ(model->engine().maxConcurrentScans(), 2);
    EXPECT_EQ(model->engine().defaults(), model->crawler().scanDefaults());
    EXPECT_EQ(model->updates().statusMessage(), PendingDirectUpdateChannel().statusMessage());
    EXPECT_FALSE(model->onboardingComplete());
    ASSERT_NE(model->mcp(), nullptr);
    // Onboarding is not complete, so the server counts as on, and that is
    // stored at once; it starts only with the launch.
    EXPECT_TRUE(model->mcp()->isEnabled());
    EXPECT_EQ(settingsFile().boolValue("mcp.enabled"), true);
    // Enabled and listening are two separate things: the switch is already on here, but nothing
    // has opened a port.
    EXPECT_FALSE(model->mcp()->hasListener());
    EXPECT_EQ(model->mcp()->state(), MCPServerPhase{MCPServerPhase::Stopped{}});
    EXPECT_EQ(model->mcp()->serverConfiguration().serverVersion, "1.0.0");

    // A settings change reaches the engine through the main thread.
    model->crawler().setMaxPages(40);
    // Still the value the engine was built with: the change to 40 waits in the executor until
    // runPending delivers it.
    EXPECT_EQ(model->engine().defaults().maxPages, 500);
    main->runPending();
    EXPECT_EQ(model->engine().defaults().maxPages, 40);
    EXPECT_EQ(model->engine().defaults(), model->crawler().scanDefaults());
    // The change is also written to disk, not only passed on to the engine.
    EXPECT_EQ(settingsFile().integerValue("crawler.maxPages"), 40);
}

TEST_F(AppModelFactory, ASettingsFileThatCannotBeReadKeepsTheServerOffAtLaunch) {
    // Cut short where it may have said "off"; a first launch (no file at
    // all) switches the server on, as the test above shows.
    const auto folder = home.path() / "config" / "vantorel";
    std::filesystem::create_directories(folder);
    // The text stops inside a key, so the file as a whole is no valid JSON and even the readable
    // "false" before the cut is lost. A model that took this for a first launch would switch the
    // server on.
    std::ofstream(folder / SettingsFile::fileName) << "{\"mcp.enabled\": false, \"mcp.po";
    const std::shared_ptr<AppModel> model = live();
    bool launched = false;
    model->launch([&] { launched = true; });
    // launch reports its end through a callback, so the executor has to be pumped until the flag
    // is set; checking earlier would say nothing about the state after the launch.
    ASSERT_TRUE(pumpUntil(*main, [&] { return launched; }));

    EXPECT_FALSE(model->onboardingComplete());
    EXPECT_FALSE(model->mcp()->isEnabled());
    EXPECT_FALSE(model->mcp()->hasListener());
    EXPECT_EQ(model->mcp()->state(), MCPServerPhase{MCPServerPhase::Stopped{}});
    EXPECT_EQ(model->mcp()->settingsLostNote(), MCPController::settingsLostText);
    // Off is stored explicitly in a new settings file, so it no longer depends on how a missing
    // value is read.
    EXPECT_EQ(settingsFile().boolValue("mcp.enabled"), false);
    // The unreadable file is kept byte for byte under a numbered name.
    EXPECT_EQ(contentsOf(folder / "settings.json.corrupt-1"), "{\"mcp.enabled\": false, \"mcp.po");
}

// Here the file is valid JSON, but single values have the wrong type. The server stays off even
// where "mcp.enabled" itself reads true, because another key it is started from was lost.
TEST_F(AppModelFactory, ASettingOfAnotherKindKeepsTheServerOffAndIsNamed) {
    const auto lostKeys = [](const std::string& keys) {
        return "Vantorel could not read " + keys +
               " in its settings file and set the file aside, so the MCP server stays off until "
               "you turn it on.";
    };
    // note is the whole text expected and onboardingComplete the value expected after the launch,
    // which is false only where that key itself was mistyped. The note names keys in alphabetical
    // order, not in the file's: with "mcp.port" before "crawler.maxPages" in the file, the crawler
    // key still comes first.
    const struct {
        const char* name;
        std::string file;
        std::string note;
        bool onboardingComplete;
    } cases[] = {
        // Each key the server is started from, beside a file that would
        // start it with the token.
        {"the switch",
         R"({"mcp.enabled": 1, "mcp.requireAuth": true, "onboarding.complete": true})",
         lostKeys("the setting \"mcp.enabled\""), true},
        {"the port",
         R"({"mcp.enabled": true, "mcp.port": "19133", "mcp.requireAuth": true, "onboarding.complete": true})",
         lostKeys("the setting \"mcp.port\""), true},
        {"the token requirement",
         R"({"mcp.enabled": true, "mcp.requireAuth": "true", "onboarding.complete": true})",
         lostKeys("the setting \"mcp.requireAuth\""), true},
        {"onboarding", R"({"mcp.requireAuth": true, "onboarding.complete": 1})",
         lostKeys("the setting \"onboarding.complete\""), false},
        // Any other key lost beside one of them is named with it.
        {"the port and a crawler setting",
         R"({"mcp.enabled": true, "mcp.port": "19133", "crawler.maxPages": "40", "onboarding.complete": true})",
         lostKeys("the settings \"crawler.maxPages\" and \"mcp.port\""), true},
        {"every value of another kind",
         R"({"mcp.enabled":"yes","mcp.port":"19133","onboarding.complete":1})",
         lostKeys("the settings \"mcp.enabled\", \"mcp.port\" and \"onboarding.complete\""), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto folder = home.path() / "config" / "vantorel";
        // Clears the settings and the set-aside file of the previous row, so that each row starts
        // fresh and its copy is again numbered 1.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / SettingsFile::fileName) << row.file;

        // Lives only for this round of the loop: its end releases the lock on the data folder,
        // which the rows share.
        const std::shared_ptr<AppModel> model = live();
        bool launched = false;
        model->launch([&] { launched = true; });
        ASSERT_TRUE(pumpUntil(*main, [&] { return launched; }));

        // The values of the right kind survive although the file is set aside: onboarding stays
        // complete where it was stored as true.
        EXPECT_EQ(model->onboardingComplete(), row.onboardingComplete);
        EXPECT_FALSE(model->mcp()->isEnabled());
        EXPECT_FALSE(model->mcp()->hasListener());
        EXPECT_EQ(model->mcp()->state(), MCPServerPhase{MCPServerPhase::Stopped{}});
        EXPECT_EQ(model->mcp()->settingsLostNote(), row.note);
        // The same note also goes to the main window, because the server is off against what the
        // file may have asked for.
        EXPECT_EQ(model->mcp()->mainWindowSettingsLostNote(), row.note);
        EXPECT_EQ(settingsFile().boolValue("mcp.enabled"), false);
        EXPECT_EQ(contentsOf(folder / "settings.json.corrupt-1"), row.file);
    }
}

// The counterpart of the test above: these keys fall back to their defaults without closing the
// server to its clients, and the note then stays within Settings.
TEST_F(AppModelFactory, AMistypedSettingThatGuardsNoAccessLeavesTheServerListening) {
    const auto backToDefault = [](const std::string& keys, bool one) {
        return "Vantorel could not read " + keys +
               " in its settings file and set the file aside, so " +
               (one ? "that setting is back to its default."
                    : "those settings are back to their defaults.");
    };
    // 1e300 is valid JSON, but far beyond the roughly 9.2e18 that a signed 64-bit integer can
    // hold, so it counts as unreadable just like a number written as text. In the last row the
    // note again sorts the keys, with concurrency before maxPages.
    const struct {
        const char* name;
        std::string mistyped;
        std::string note;
    } cases[] = {
        {"a page limit as text", R"("crawler.maxPages": "40")",
         backToDefault("the setting \"crawler.maxPages\"", true)},
        {"a concurrency no integer holds", R"("crawler.concurrency": 1e300)",
         backToDefault("the setting \"crawler.concurrency\"", true)},
        // Read as never stored, it keeps the server on 127.0.0.1.
        {"network access as text", R"("mcp.listenOnNetwork": "no")",
         backToDefault("the setting \"mcp.listenOnNetwork\"", true)},
        {"two crawler settings", R"("crawler.maxPages": "40", "crawler.concurrency": 1e300)",
         backToDefault("the settings \"crawler.concurrency\" and \"crawler.maxPages\"", false)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new port for each row, since the server really listens in this test.
        const std::uint16_t port = testing::unusedPort();
        // With port 19133 the first row gives {"mcp.enabled": true, "mcp.port": 19133,
        // "mcp.requireAuth": false, "crawler.maxPages": "40", "onboarding.complete": true}, so the
        // mistyped value is the only one that cannot be read.
        const std::string file = R"({"mcp.enabled": true, "mcp.port": )" + std::to_string(port) +
                                 R"(, "mcp.requireAuth": false, )" + row.mistyped +
                                 R"(, "onboarding.complete": true})";
        const auto folder = home.path() / "config" / "vantorel";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / SettingsFile::fileName) << file;

        const std::shared_ptr<AppModel> model = live();
        bool launched = false;
        model->launch([&] { launched = true; });
        // Waits for the listening state as well as for the callback, because the client below
        // connects at once.
        ASSERT_TRUE(pumpUntil(*main, [&] {
            return launched &&
                   model->mcp()->state() == MCPServerPhase{MCPServerPhase::Listening{port}};
        })) << model->mcp()->statusText();
        // An agent reaches it as before.
        testing::RawHTTPClient client(port);
        // Sent from the test's own thread with no pumping meanwhile, so this request has to be
        // answered without the main executor. No token is sent, as the file does not require one.
        client.send(testing::rawPost(port, testing::rpcMessage("initialize")));
        const auto answer = client.readResponse();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);

        EXPECT_TRUE(model->onboardingComplete());
        EXPECT_EQ(model->mcp()->policy(), (MCPAccessPolicy{port, false, false}));
        EXPECT_EQ(model->mcp()->settingsLostNote(), row.note);
        // Nothing to say outside Settings: the server is on.
        EXPECT_EQ(model->mcp()->mainWindowSettingsLostNote(), std::nullopt);
        // The expected values come from settings over an empty store, so a mistyped crawler value
        // has to count as never stored.
        EXPECT_EQ(model->crawler().scanDefaults(),
                  CrawlerSettings(std::make_shared<MemorySettingsStore>()).scanDefaults());
        EXPECT_EQ(settingsFile().boolValue("mcp.enabled"), true);
        // The readable values move into the new settings file, so the next start finds the same
        // port.
        EXPECT_EQ(settingsFile().integerValue("mcp.port"), port);
        EXPECT_EQ(contentsOf(folder / "settings.json.corrupt-1"), file);
    }
}

TEST_F(AppModelFactory, ASecondInstanceIsKeptOutOfTheDataFolder) {
    // Not const, so that it can be reset below; the lock is held for as long as this model lives.
    std::shared_ptr<AppModel> first = live();
    first->engine().store().project("https://example.com/");
    EXPECT_THROW(live(), DataFolderLockError);
    // The refused second start leaves the first model's store working and its data as it was.
    EXPECT_EQ(first->engine().store().projects().size(), 1u);
    // Once the first is gone, the next one starts.
    first.reset();
    const std::shared_ptr<AppModel> next = live();
    // The website added through the first model is found again, so the next instance opens the
    // same database rather than a new one.
    EXPECT_EQ(next->engine().store().projects().size(), 1u);
}

TEST_F(AppModelFactory, ADatabaseOfANewerVersionOrABlockedFolderStopsTheStart) {
    std::filesystem::create_directories(dataFolder());
    {
        // The inner block closes this connection before the factory opens the file. user_version
        // is a number SQLite keeps in the database header for the application's own use, and 99
        // lies above what this version accepts.
        SQLiteConnection database((dataFolder() / "Scans.sqlite").string());
        database.execute("PRAGMA user_version = 99");
    }
    // Caught by hand instead of with EXPECT_THROW because the reason and the file are checked too;
    // ADD_FAILURE covers the case that nothing is thrown.
    try {
        live();
        ADD_FAILURE() << "the factory built a model";
    } catch (const ScanDatabaseOpenError& error) {
        EXPECT_EQ(error.reason(), ScanDatabaseOpenError::Reason::newerVersion);
        EXPECT_EQ(error.file(), dataFolder() / "Scans.sqlite");
    }
    // Nothing it made outlived the failure: the lock is free again.
    EXPECT_NE(DataFolderLock::acquire(dataFolder()), nullptr);

    std::filesystem::remove_all(dataFolder());
    // A regular file at the folder's path means that the folder cannot be created, so the failure
    // comes before any database exists.
    std::ofstream(dataFolder()) << "a file where the folder belongs";
    try {
        live();
        ADD_FAILURE() << "the factory built a model";
    } catch (const ScanDatabaseOpenError& error) {
        EXPECT_EQ(error.reason(), ScanDatabaseOpenError::Reason::other);
        // The path in the text is the data folder's, not the database's.
        EXPECT_EQ(error.description(),
                  "Vantorel could not open its scan database in its data folder.\n\n" +
                      dataFolder().string());
    }
}

// What the factory says of the data folder, from a child process that file
// permissions hold for as they do for any user (root's override of them
// dropped): the reason's number and the text, or "built".
std::string refusalAsAUser(const std::function<std::shared_ptr<AppModel>()>& live) {
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    // The child works on a copy of the test's memory, so the callable and its captures can be used
    // there, while a model it builds never reaches the parent. It leaves through _exit, which
    // skips the test framework's own cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A process id of 0 means the caller itself. Version 3 spreads the 64 capability bits over
        // two 32-bit words, which is why the data below is an array.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, capabilities) != 0)
            ::_exit(3);
        // The two capabilities are bits 1 and 2, so both lie in the first word and index 0 is
        // enough: together the masks clear binary 110.
        for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            capabilities[0].effective &= ~(1u << capability);
            // Dropped from the permitted set too, since the kernel refuses an effective bit that
            // is not permitted, and a bit still permitted could be raised again.
            capabilities[0].permitted &= ~(1u << capability);
        }
        if (::syscall(SYS_capset, &header, capabilities) != 0)
            ::_exit(3);
        std::string said = "built";
        try {
            live();
        } catch (const ScanDatabaseOpenError& error) {
            // The reason's number, a space and the text, the form the test below puts together for
            // its comparison.
            said = std::to_string(static_cast<int>(error.reason())) + " " + error.description();
        } catch (const std::exception& error) {
            said = std::string("another error: ") + error.what();
        }
        (void)!::write(channel[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string said;
    char buffer[512];
    // A read may return only part of the text, so it goes on until the end of the pipe. That end
    // comes only once every writing end is closed, which is why the parent closes its own first.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    // Waiting comes after reading: a child blocked on a full pipe would never exit if the parent
    // waited first.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crash or one of the exits with status 3 must not pass for an answer, so the text counts
    // only after a normal exit with status 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed";
}

// Each row prepares a broken state, lets a child process try to start, and compares the whole
// message. Afterwards the file's mode and bytes must be as before, so a refused start leaves the
// user something to restore or move.
TEST_F(AppModelFactory, ABrokenDatabaseIsNamedWithWhatTheUserCanDoAndLeftAsItWas) {
    using Reason = ScanDatabaseOpenError::Reason;
    const std::filesystem::path database = dataFolder() / "Scans.sqlite";
    // A database of ours with a few hundred kilobytes of pages.
    const auto writeScans = [&] {
        // Creates the schema and one website. The store is a temporary, so its connection is
        // closed before the filler is added.
        ScanStore(database.string(), std::make_shared<SystemClock>(), [] {
            return "p";
        }).project("https://example.com/");
        // printf with a precision of 4000 repeats the character, so 100 rows of 4000 bytes add
        // about 400 KB. That leaves whole pages to lose when the file is cut in half.
        SQLiteConnection(database.string())
            .execute(
                "CREATE TABLE IF NOT EXISTS filler (body TEXT); "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                "INSERT INTO filler SELECT printf('%.*c', 4000, 'x') FROM n");
    };
    const struct {
        const char* name;
        std::function<void()> write;
        Reason reason;
        std::string text;
    } cases[] = {
        {"a database cut short",
         [&] {
             // The header at the start survives the cut, so the file is still recognised as a
             // database, but it announces more pages than are left.
             writeScans();
             std::filesystem::resize_file(database, std::filesystem::file_size(database) / 2);
         },
         Reason::damaged,
         "Vantorel could not open its scan database because the file is damaged or incomplete. "
         "Restore it from a backup, or move it out of its folder to start with an empty "
         "database."},
        {"a file that is not a database",
         [&] { std::ofstream(database, std::ios::binary) << std::string(8192, 'x'); },
         Reason::notAScanDatabase,
         "Vantorel could not open its scan database because the file in its place is not a "
         "Vantorel scan database. Put your scan database back from a backup, or move the file "
         "out of its folder to start with an empty database."},
        {"another program's database",
         [&] {
             // A sound SQLite database with a table of its own. Journal mode DELETE leaves no -wal
             // file beside it, so the check for one further down can only find what the factory
             // made.
             SQLiteConnection(database.string())
                 .execute("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine'); "
                          "PRAGMA journal_mode = DELETE");
         },
         Reason::notAScanDatabase, ScanDatabaseOpenError::notAScanDatabaseText},
        {"a newer release's database",
         [&] { SQLiteConnection(database.string()).execute("PRAGMA user_version = 99"); },
         Reason::newerVersion,
         "Your scans were saved by a newer version of Vantorel. Update the app to open them."},
        {"a database the user may not open",
         [&] {
             // The mode changes only after the content is written; mode 0 keeps even the owner out
             // once the child has dropped its override.
             writeScans();
             ::chmod(database.c_str(), 0);
         },
         Reason::permissionDenied,
         "Vantorel is not allowed to read and write its scan database. Give your user read and "
         "write access to the file and its folder, then start Vantorel again."},
        {"a database the user may only read",
         [&] {
             // Reading would work here, unlike in the row above, yet a database that cannot be
             // written is refused as well.
             writeScans();
             ::chmod(database.c_str(), 0400);
         },
         Reason::permissionDenied, ScanDatabaseOpenError::permissionDeniedText},
        {"a folder the database cannot be made in",
         [&] {
             // The lock file is put there beforehand, because nothing can be created in a folder
             // of mode 0500. Without it, taking the lock would fail before the database is
             // reached.
             std::ofstream(dataFolder() / DataFolderLock::fileName);
             ::chmod(dataFolder().c_str(), 0500);
         },
         Reason::permissionDenied, ScanDatabaseOpenError::permissionDeniedText},
        {"a folder in the database's place", [&] { std::filesystem::create_directory(database); },
         Reason::other, "Vantorel could not open its scan database in its data folder."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directories(dataFolder());
        row.write();
        // Taken after the row's setup and before the child runs, as the state that the refused
        // start has to leave untouched.
        const std::string bytes = contentsOf(database);
        const mode_t mode = modeOf(database);

        EXPECT_EQ(refusalAsAUser([&] { return live(); }),
                  std::to_string(static_cast<int>(row.reason)) + " " + row.text + "\n\n" +
                      database.string());
        // Compared before the mode is set to 0600 for reading the bytes back, or the check would
        // only see the test's own change.
        EXPECT_EQ(modeOf(database), mode);
        ::chmod(database.c_str(), 0600);
        // A plain comparison, so that a failure does not print hundreds of kilobytes.
        EXPECT_TRUE(contentsOf(database) == bytes) << "the database changed";
        EXPECT_FALSE(std::filesystem::exists(database.string() + "-wal"));

        ::chmod(dataFolder().c_str(), 0700);
        // Works for an ordinary user only because the folder's mode was reset first: entries
        // cannot be removed from a folder of mode 0500. The next row then starts with nothing.
        std::filesystem::remove_all(dataFolder());
    }
}

TEST_F(AppModelFactory, EveryToolCallIsCountedAndReloadsTheLists) {
    const std::uint16_t port = testing::unusedPort();
    // Stored before the model is built, so that the server starts on this port. No switch is
    // needed in the file: with onboarding incomplete, the server counts as on.
    settingsFile().write({{"mcp.port", std::int64_t{port}}});
    std::shared_ptr<AppModel> model = live();
    bool launched = false;
    model->launch([&] { launched = true; });
    ASSERT_TRUE(pumpUntil(*main, [&] {
        return launched && model->mcp()->state() == MCPServerPhase{MCPServerPhase::Listening{port}};
    })) << model->mcp()->statusText();

    // A website the lists do not show yet, as an agent's scan would add one.
    const Project added = model->engine().store().project("https://agent.example/");
    ASSERT_TRUE(model->projects().empty());

    // The agent thread sets this last, after it has written response, and the main thread polls
    // it. response itself needs no lock, because it is read only after the join.
    std::atomic<bool> answered = false;
    std::optional<testing::RawResponse> response;
    // A thread of its own, because the reads block while the main thread has to keep pumping: on
    // one thread, the tool call would wait for a hook that never gets to run.
    std::thread agent([&] {
        testing::RawHTTPClient client(port);
        client.send(testing::rawPost(
            port, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
        const auto initialized = client.readResponse();
        std::string session;
        if (initialized) {
            // The server names the session in a header of its first answer, and the tool call has
            // to send it back. The name is looked up in lower case.
            if (const auto found = initialized->headers.find("mcp-session-id");
                found != initialized->headers.end())
                session = found->second;
        }
        client.send(testing::rawPost(
            port,
            R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"list_scans","arguments":{}}})",
            "Mcp-Session-Id: " + session + "\r\n"));
        response = client.readResponse();
        answered = true;
    });
    // The answer waits for the hook, which runs on the main thread.
    const bool served = pumpUntil(*main, [&] { return answered.load(); });
    // Joined before the first ASSERT, because a failed ASSERT returns from the test, and
    // destroying a thread that was not joined ends the whole program.
    agent.join();
    ASSERT_TRUE(served);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    // The engine's tools answer: the scan list, not an error.
    EXPECT_NE(response->body.find("scans"), std::string::npos) << response->body;
    // In MCP a failing tool still answers with status 200 and marks the error in the body, so the
    // status alone would not show it.
    EXPECT_EQ(response->body.find("\"isError\":true"), std::string::npos) << response->body;
    EXPECT_EQ(model->mcp()->toolCallCount(), 1);
    EXPECT_EQ(model->mcp()->lastActivity()->tool, "list_scans");
    // The call is already counted when the answer arrives, but the lists may load later, so the
    // executor is pumped until the website appears. list_scans changes nothing itself, which shows
    // that the reload follows any call of it, not only one that adds data.
    ASSERT_TRUE(pumpUntil(*main, [&] { return model->projects().size() == 1; }));
    EXPECT_EQ(model->projects().front().id, added.id);
}

} // namespace
} // namespace vantorel
