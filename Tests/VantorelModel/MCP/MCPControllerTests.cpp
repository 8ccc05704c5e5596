// The MCP controller's state machine on listeners the test drives: the
// settings it reads and writes, the token, starts, stops, restarts and
// port conflicts with their generations, and the texts it gives.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelMCP/Support/MCPRequests.h>
#include <Tests/VantorelModel/Support/ControllerFixture.h>
#include <Tests/VantorelModel/Support/FileTesting.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Settings/CrawlerSettings.h>
#include <VantorelModel/Settings/SettingsFile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Account = SecretStore::Account;
using testing::ControllerFixture;

using testing::failed;
using testing::listening;
using testing::portInUse;
using testing::starting;
using testing::stopped;
using testing::waitingForKeyring;

// The form the controller accepts: the prefix vt_mcp_ and 43 characters after it, 50 in all. The
// load test below keeps this string as stored and replaces one with another prefix, one that is
// too short and one with text after it.
const std::string validToken = "vt_mcp_" + std::string(43, 'A');

// The token as the controller gives it once the keyring has answered.
std::optional<MCPAccessToken> tokenOf(MCPController& controller, testing::ManualExecutor& main) {
    // Two layers of optional keep two outcomes apart: the outer one stays empty when the callback
    // never ran, the inner one is empty when it ran and brought no token.
    std::optional<std::optional<MCPAccessToken>> given;
    controller.loadOrCreateToken(
        [&](const std::optional<MCPAccessToken>& token) { given = token; });
    // What the controller posts to this executor waits until the test runs it, so the keyring's
    // answer arrives here and not inside loadOrCreateToken.
    main.runPending();
    EXPECT_TRUE(given) << "the controller never answered";
    // Both kinds of empty become one nullopt here. A caller that expects nullopt therefore relies
    // on the check above to tell a refusal from silence.
    return given.value_or(std::nullopt);
}

TEST(MCPController, DerivesTheEnabledSettingOnceAndStoresIt) {
    struct Case {
        std::optional<SettingsStore::Value> stored;
        bool onboardingComplete;
        bool expected;
    };
    // A stored Boolean wins whatever onboarding says. Without one the switch is the opposite of
    // onboardingComplete: nothing stored and false gives true, nothing stored and true gives
    // false.
    const Case cases[] = {
        {std::nullopt, false, true},
        {std::nullopt, true, false},
        {true, true, true},
        {false, false, false},
        // Not a Boolean: derived as if never stored.
        {std::int64_t{1}, true, false},
        {std::string("true"), false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.onboardingComplete << " " << row.expected);
        ControllerFixture fixture;
        // Written before the controller is made, so that it finds the value the way a launch
        // would.
        if (row.stored)
            fixture.settings->write({{"mcp.enabled", *row.stored}});
        const auto controller = fixture.make(row.onboardingComplete);
        EXPECT_EQ(controller->isEnabled(), row.expected);
        // The derived answer is written back as a Boolean: the stored integer 1 has become false.
        // Later launches then read that value, even if onboarding has been completed since.
        EXPECT_EQ(fixture.settings->boolValue("mcp.enabled"), row.expected);
        // Creating starts nothing.
        EXPECT_TRUE(fixture.listeners.made.empty());
    }
}

TEST(MCPController, StaysOffAfterItsSettingsWereLostUntilTheUserTurnsItOn) {
    // The caller passes the noun along with the keys, because the sentence has to read "the
    // setting" for one key and "the settings" for several.
    const auto lostKeys = [](const std::string& keys) {
        return "Vantorel could not read " + keys +
               " in its settings file and set the file aside, so the MCP server stays off until "
               "you turn it on.";
    };
    struct Case {
        const char* name;
        // Empty means that no file is written at all, which is a first launch and not a loss.
        std::optional<std::string> file;
        bool onboardingComplete;
        bool enabled;
        // Doubles as the mark of a loss: the loop expects a file set aside exactly when a note is
        // expected.
        std::optional<std::string> note;
        // Once the user turns it on.
        bool requiresToken;
        // Last and with a default, so that rows whose note disappears completely can leave it out.
        // Only the final row sets it.
        std::optional<std::string> noteOnceOn = std::nullopt;
    };
    // A token requirement that could not be read counts as switched on: the rows that lose
    // mcp.requireAuth expect requiresToken to be true, those that lose only the port expect false.
    // In the last row the file has the port first and the note names mcp.listenOnNetwork first, so
    // the names do not follow the order of the file.
    const Case cases[] = {
        // A first launch: on while onboarding is not complete.
        {"no settings file", std::nullopt, false, true, std::nullopt, false},
        {"switched on and readable", "{\"mcp.enabled\": true}", true, true, std::nullopt, false},
        // The file that said "off" may be the one that could not be read.
        {"not JSON", "{\"mcp.enabled\": fal", false, false, MCPController::settingsLostText, false},
        {"not an object", "[false]", false, false, MCPController::settingsLostText, false},
        // Each key the server is started from, of another kind: nothing
        // read beside it starts the server.
        {"the switch as text", R"({"mcp.enabled": "yes"})", false, false,
         lostKeys("the setting \"mcp.enabled\""), false},
        {"the port as text", R"({"mcp.enabled": true, "mcp.port": "19133"})", true, false,
         lostKeys("the setting \"mcp.port\""), false},
        {"the token requirement as text",
         R"({"mcp.enabled": true, "mcp.requireAuth": "true", "mcp.port": 19133})", true, false,
         lostKeys("the setting \"mcp.requireAuth\""), true},
        {"every value of another kind",
         R"({"mcp.enabled": "yes", "mcp.port": "19133", "mcp.requireAuth": 1})", false, false,
         lostKeys("the settings \"mcp.enabled\", \"mcp.port\" and \"mcp.requireAuth\""), true},
        // Named with them, one lost beside them that guards nothing; it is
        // still at its default once the server is on.
        {"the port and network access",
         R"({"mcp.enabled": true, "mcp.port": "19133", "mcp.listenOnNetwork": 1})", true, false,
         lostKeys("the settings \"mcp.listenOnNetwork\" and \"mcp.port\""), false,
         "Vantorel could not read the setting \"mcp.listenOnNetwork\" in its settings file and "
         "set the file aside, so that setting is back to its default."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing::TemporaryDirectory folder;
        const auto path = folder.path() / SettingsFile::fileName;
        // Each call opens the path anew, so a check through read() sees what is on disk and not
        // what the controller's own store holds in memory.
        const auto read = [&] {
            return std::make_shared<SettingsFile>(path, MCPController::settingKinds());
        };
        // The stream is a temporary that closes at the end of this statement, so the text is
        // complete on disk before the first read().
        if (row.file)
            std::ofstream(path) << *row.file;
        const bool lost = row.note.has_value();
        ControllerFixture fixture;
        // This read() is the one that meets the damaged file. The controller is handed the store
        // afterwards and learns of the loss from it.
        const auto controller = fixture.make(row.onboardingComplete, read());
        EXPECT_EQ(controller->isEnabled(), row.enabled);
        EXPECT_EQ(controller->settingsLostNote(), row.note);
        EXPECT_EQ(controller->mainWindowSettingsLostNote(), row.note);
        // Stored at once, after the file that could not be read was set aside as it was.
        EXPECT_EQ(read()->boolValue("mcp.enabled"), row.enabled);
        // The file now at the path is the one written by this launch, with values of the right
        // kinds, so a fresh read finds nothing to set aside.
        EXPECT_FALSE(read()->lostStoredSettings());
        const auto aside = folder.path() / "settings.json.corrupt-1";
        EXPECT_EQ(std::filesystem::exists(aside), lost);
        // The rest is about explaining a loss and ending it, which the rows without one have no
        // part in.
        if (!lost)
            continue;
        EXPECT_EQ(testing::contentsOf(aside), *row.file);

        // The next launch reads the stored "off", and has nothing to explain.
        ControllerFixture nextLaunch;
        // Onboarding is passed as not complete on purpose: with nothing stored that would derive
        // "on", so a switch that is off here can only come from the value the first launch stored.
        const auto next = nextLaunch.make(false, read());
        EXPECT_FALSE(next->isEnabled());
        EXPECT_EQ(next->settingsLostNote(), std::nullopt);
        // The stricter token requirement has to survive the launch as well. If it lived only in
        // the first controller, this one would start without asking for a token.
        EXPECT_EQ(next->requiresToken(), row.requiresToken);

        // The user's own switch ends it.
        std::vector<MCPController::Property> told;
        // The callback holds told by reference, so told is declared before the connection and
        // destroyed after it.
        const auto connection = controller->changed.connect(
            [&](MCPController::Property property) { told.push_back(property); });
        controller->setEnabled(true);
        // In the rows that require a token the start waits for the keyring's answer. Without this
        // run they would have no listener when the listeners are counted below.
        fixture.main->runPending();
        // Turning the server on answers the sentence about staying off, so that goes. It does not
        // bring back a lost mcp.listenOnNetwork, so in the last row a shorter note about that key
        // remains.
        EXPECT_EQ(controller->settingsLostNote(), row.noteOnceOn);
        EXPECT_EQ(controller->mainWindowSettingsLostNote(), std::nullopt);
        // Searched for and not compared as a whole list, since switching on may report other
        // properties too.
        EXPECT_NE(std::find(told.begin(), told.end(), MCPController::Property::settingsLostNote),
                  told.end());
        EXPECT_EQ(fixture.listeners.made.size(), 1u);
        EXPECT_EQ(controller->requiresToken(), row.requiresToken);
        EXPECT_EQ(read()->boolValue("mcp.enabled"), true);
    }
}

TEST(MCPController, ASettingOfAnotherKindThatGuardsNoAccessIsNamedAndTheServerGoesAsTheOthersSay) {
    const auto backToDefault = [](const std::string& key) {
        return "Vantorel could not read the setting \"" + key +
               "\" in its settings file and set the file aside, so that setting is back to its "
               "default.";
    };
    struct Case {
        const char* name;
        std::string file;
        bool onboardingComplete;
        bool enabled;
        std::string note;
    };
    // In the second row 1e300 is a valid JSON number, but far beyond the largest 64-bit integer of
    // about 9.2e18, and it counts as a value of another kind just like the text "40".
    const Case cases[] = {
        {"a crawler setting beside the switch",
         R"({"mcp.enabled": true, "crawler.maxPages": "40", "mcp.port": 19133})", true, true,
         backToDefault("crawler.maxPages")},
        // Derived as on a first launch.
        {"a crawler setting alone", R"({"crawler.concurrency": 1e300})", false, true,
         backToDefault("crawler.concurrency")},
        // What the user switched off stays off, and is no loss's doing.
        {"a crawler setting beside the switch off",
         R"({"mcp.enabled": false, "crawler.maxPages": "40"})", false, false,
         backToDefault("crawler.maxPages")},
        // Loopback, the narrower access, until the user chooses again.
        {"network access as an integer", R"({"mcp.enabled": true, "mcp.listenOnNetwork": 1})", true,
         true, backToDefault("mcp.listenOnNetwork")},
    };
    // The file can only judge keys whose kinds it has been given, so the crawler's are joined to
    // the controller's. The controller's note then names a crawler key although the controller
    // does not use it.
    SettingsStore::Kinds kinds = MCPController::settingKinds();
    const SettingsStore::Kinds crawlerKinds = CrawlerSettings::settingKinds();
    kinds.insert(kinds.end(), crawlerKinds.begin(), crawlerKinds.end());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testing::TemporaryDirectory folder;
        const auto path = folder.path() / SettingsFile::fileName;
        std::ofstream(path) << row.file;
        ControllerFixture fixture;
        const auto controller =
            fixture.make(row.onboardingComplete, std::make_shared<SettingsFile>(path, kinds));
        EXPECT_EQ(controller->isEnabled(), row.enabled);
        EXPECT_EQ(controller->settingsLostNote(), row.note);
        // The main window speaks up only when a loss keeps the server off. Here the server goes as
        // its switch says, so the note is left to the settings.
        EXPECT_EQ(controller->mainWindowSettingsLostNote(), std::nullopt);
        // The launch starts what is switched on, on 127.0.0.1.
        if (controller->isEnabled())
            controller->start();
        // An assertion that ends the test, because last() is dereferenced below and needs a
        // listener to exist.
        ASSERT_EQ(fixture.listeners.made.size(), row.enabled ? 1u : 0u);
        if (row.enabled) {
            // Matters most for the row with mcp.listenOnNetwork stored as 1: the integer must not
            // pass for true and open the server to the network.
            EXPECT_EQ(fixture.listeners.last()->scope, MCPAccessPolicy::BindScope::loopback);
        }
        // Set aside as it was, as the note says; the next launch reads
        // what this one stored, with nothing to explain.
        EXPECT_EQ(testing::contentsOf(folder.path() / "settings.json.corrupt-1"), row.file);
        const auto next = std::make_shared<SettingsFile>(path, kinds);
        // In the row with the crawler setting alone the file had no switch at all. The derived
        // "on" was stored there, beside the loss of the other key.
        EXPECT_EQ(next->boolValue("mcp.enabled"), row.enabled);
        EXPECT_FALSE(next->lostStoredSettings());
    }
}

TEST(MCPController, TheMainWindowsNoteOnLostSettingsGoesOnceSettingsOpen) {
    testing::TemporaryDirectory folder;
    const auto path = folder.path() / SettingsFile::fileName;
    std::ofstream(path) << R"({"mcp.enabled": true, "mcp.port": "19133"})";
    ControllerFixture fixture;
    const auto controller =
        fixture.make(true, std::make_shared<SettingsFile>(path, MCPController::settingKinds()));
    const std::optional<std::string> note = controller->settingsLostNote();
    // Without this the comparisons with note below would also hold if both sides were empty, and
    // the test would show nothing.
    ASSERT_TRUE(note);
    EXPECT_EQ(controller->mainWindowSettingsLostNote(), note);

    std::vector<MCPController::Property> told;
    const auto connection = controller->changed.connect(
        [&](MCPController::Property property) { told.push_back(property); });
    controller->settingsOpened();
    // The whole list is compared: opening the settings reports this one property, once, and
    // nothing else about the server changes.
    EXPECT_EQ(told, std::vector{MCPController::Property::settingsLostNote});
    EXPECT_EQ(controller->mainWindowSettingsLostNote(), std::nullopt);
    // Settings still say why; the server stays off.
    EXPECT_EQ(controller->settingsLostNote(), note);
    // Opening the settings only acknowledges the note for the main window. The switch still waits
    // for setEnabled(true).
    EXPECT_FALSE(controller->isEnabled());
    // Once is enough.
    controller->settingsOpened();
    EXPECT_EQ(told.size(), 1u);
}

TEST(MCPController, ReadsThePortOnlyWhenUsersMayChooseIt) {
    struct Case {
        std::optional<SettingsStore::Value> stored;
        std::uint16_t expected;
    };
    // The range is 1024 to 65535, both ends included, and everything else gives the default 18472.
    // The check has to come before the value is narrowed to 16 bits: 70000 would wrap to 70000 -
    // 65536 = 4464, which looks like a port users may choose.
    const Case cases[] = {
        {std::nullopt, 18472},        {std::int64_t{80}, 18472},  {std::int64_t{0}, 18472},
        {std::int64_t{70000}, 18472}, {std::int64_t{1024}, 1024}, {std::int64_t{65535}, 65535},
        {std::string("8080"), 18472},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        ControllerFixture fixture;
        if (row.stored)
            fixture.settings->write({{"mcp.port", *row.stored}});
        // Stored beside the port so that the policy compared below differs from the defaults in a
        // second field: a rejected port must not take the token requirement down with it.
        fixture.settings->write({{"mcp.requireAuth", true}});
        const auto controller = fixture.make();
        // The fields are the port, the token requirement and network access, in that order.
        EXPECT_EQ(controller->policy(), (MCPAccessPolicy{row.expected, true, false}));
    }
}

TEST(MCPController, StartsOnLoopbackWithoutTheKeyringWhenNoTokenIsAsked) {
    ControllerFixture fixture;
    const auto controller = fixture.make();
    // A token error from a screen's earlier attempt …
    fixture.keyring->failReads = true;
    // The failed read leaves a token error behind although the server is off and was never
    // started.
    EXPECT_EQ(tokenOf(*controller, *fixture.main), std::nullopt);
    ASSERT_EQ(controller->tokenError(), MCPController::tokenUnavailableText);
    // The failed attempt has already been counted, so the later check compares with this number
    // and not with zero.
    const auto readsBefore = fixture.keyring->reads;

    // … is cleared by a start that needs no token, and the keyring is left alone.
    controller->setEnabled(true);
    // Checked without running the main executor: a start that needs no token clears the error and
    // makes its listener within the call.
    EXPECT_FALSE(controller->tokenError());
    EXPECT_EQ(fixture.keyring->reads, readsBefore);
    const auto listener = fixture.listeners.last();
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->starts, 1);
    EXPECT_EQ(listener->port, 18472);
    EXPECT_EQ(listener->scope, MCPAccessPolicy::BindScope::loopback);
    EXPECT_EQ(listener->limits.maxConnections, 32);
    EXPECT_EQ(listener->limits.idleTimeout.count(), 60.0);
    // 16 KiB for the headers, and 1 MiB (1024 * 1024) for the body on the next line.
    EXPECT_EQ(listener->limits.parser.maxHeaderBytes, 16384);
    EXPECT_EQ(listener->limits.parser.maxBodyBytes, 1048576);
    // The listener is handed a finished server, so the configuration can be read from it and
    // requests sent to it without a socket.
    const MCPServerConfiguration& configuration = listener->server->configuration();
    EXPECT_EQ(configuration.access, controller->policy());
    EXPECT_EQ(configuration.serverName, "Vantorel");
    EXPECT_EQ(configuration.serverVersion, appVersion());
    EXPECT_EQ(configuration.maxConcurrentToolCalls, 4);
    EXPECT_EQ(configuration.maxLegacySessions, 16);
    EXPECT_TRUE(configuration.allowedOrigins.empty());
    // A request without a token is served.
    EXPECT_EQ(listener->server->handle(testing::mcpPost(testing::rpcRequest("initialize"))).status,
              200);

    // The state follows the listener, not the start.
    EXPECT_EQ(controller->state(), stopped);
    // Two phases are reported before either is delivered. They are handled in the order they came,
    // so the later one decides the state.
    listener->report(starting);
    listener->report(listening(18472));
    fixture.main->runPending();
    EXPECT_EQ(controller->state(), listening(18472));
    EXPECT_EQ(controller->statusText(), "Running on 127.0.0.1:18472");

    // Switching it on again only writes the setting.
    fixture.settings->write({{"mcp.enabled", false}});
    // The store was changed behind the controller's back, so there is something to write again.
    // The listener still running is what keeps this call from making a second one.
    controller->setEnabled(true);
    EXPECT_EQ(fixture.settings->boolValue("mcp.enabled"), true);
    EXPECT_EQ(fixture.listeners.made.size(), 1u);
    EXPECT_EQ(listener->starts, 1);
}

TEST(MCPController, TheEndEndsTheListenerOnceAndNothingStartsAfterIt) {
    ControllerFixture fixture;
    auto controller = fixture.make();
    controller->setEnabled(true);
    const auto listener = fixture.listeners.last();
    ASSERT_TRUE(listener);
    controller->end();
    EXPECT_EQ(listener->ends, 1);
    EXPECT_FALSE(controller->hasListener());
    // Both calls would normally lead to a listener. After end() they must not, or a server could
    // come up while the application is shutting down.
    controller->setEnabled(true);
    controller->restart();
    EXPECT_EQ(fixture.listeners.made.size(), 1u);
    // The controller is destroyed while the test still holds the listener, which shows that
    // destruction after end() does not end it a second time.
    controller.reset();
    EXPECT_EQ(listener->ends, 1);
}

TEST(MCPController, LoadsCreatesOrReplacesTheTokenInTheKeyring) {
    struct Case {
        std::optional<std::string> stored;
        bool keptAsStored;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {validToken, true},
        {"xx_mcp_" + std::string(43, 'A'), false},
        {"vt_mcp_short", false},
        // Only the token's own alphabet: nothing that could break out of a
        // pasted shell command.
        {"vt_mcp_" + std::string(43, 'A') + "\"; rm -rf ~", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.stored.value_or("none"));
        ControllerFixture fixture;
        if (row.stored)
            fixture.keyring->items[Account::mcpAccessToken] = *row.stored;
        const auto controller = fixture.make();
        const std::optional<MCPAccessToken> token = tokenOf(*controller, *fixture.main);
        ASSERT_TRUE(token);
        // Whatever the row, the token handed out and the one in the keyring are the same. A client
        // set up with it still fits after the next launch.
        EXPECT_EQ(fixture.keyring->items[Account::mcpAccessToken], token->rawValue());
        // An empty optional equals no string, so the row with nothing stored gives false here as
        // it should.
        EXPECT_EQ(token->rawValue() == row.stored, row.keptAsStored);
        // A good token is left untouched. A missing or unusable one costs exactly one write, that
        // of its replacement.
        EXPECT_EQ(fixture.keyring->writes, row.keptAsStored ? 0u : 1u);
        // Cached from now on, and given at once.
        std::optional<MCPAccessToken> cached;
        controller->loadOrCreateToken(
            [&](const std::optional<MCPAccessToken>& given) { cached = given; });
        EXPECT_EQ(cached, token);
        // Still the one read made by tokenOf above: the second request was answered from the
        // cached token, without running the executor.
        EXPECT_EQ(fixture.keyring->reads, 1u);
    }
}

TEST(MCPController, AKeyringFailureKeepsAServerThatNeedsTheTokenFromStarting) {
    for (const bool failWrites : {false, true}) {
        SCOPED_TRACE(failWrites ? "write" : "read");
        ControllerFixture fixture;
        // Network access alone makes the token necessary here; mcp.requireAuth is not set.
        fixture.settings->write({{"mcp.listenOnNetwork", true}, {"mcp.enabled", true}});
        // The keyring starts empty. With failing reads the load itself fails; with failing writes
        // the read finds nothing and storing the newly made token fails. Both must end the same
        // way.
        fixture.keyring->failReads = !failWrites;
        fixture.keyring->failWrites = failWrites;
        const auto controller = fixture.make();
        const auto generation = controller->generation();
        controller->start();
        // start() returns before the keyring has answered. The failure shows only after the main
        // executor has run.
        EXPECT_EQ(controller->state(), waitingForKeyring);
        fixture.main->runPending();
        EXPECT_EQ(controller->state(), failed(MCPController::tokenUnavailableText));
        EXPECT_EQ(controller->tokenError(), MCPController::tokenUnavailableText);
        EXPECT_EQ(controller->statusText(), MCPController::tokenUnavailableText);
        EXPECT_TRUE(fixture.listeners.made.empty());
        EXPECT_FALSE(controller->server());
        // No listener was made or dropped, so the generation has no reason to move.
        EXPECT_EQ(controller->generation(), generation);

        // Once the keyring works, the next start gets its token.
        fixture.keyring->failReads = fixture.keyring->failWrites = false;
        // The failed state does not block another attempt, and the switch was never turned off by
        // the failure.
        controller->start();
        fixture.main->runPending();
        ASSERT_EQ(fixture.listeners.made.size(), 1u);
        EXPECT_FALSE(controller->tokenError());
        EXPECT_EQ(fixture.listeners.last()->scope, MCPAccessPolicy::BindScope::network);
    }
}

TEST(MCPController, APortConflictDropsTheListenerAndSuggestsAFreePort) {
    ControllerFixture fixture;
    // The two ports directly after 18472 are taken, so the search has to pass both and end at
    // 18475.
    fixture.takenPorts = {18473, 18474};
    const auto controller = fixture.make();
    controller->setEnabled(true);
    const auto listener = fixture.listeners.last();
    const auto generation = controller->generation();
    listener->report(starting);
    listener->report(portInUse(18472));
    fixture.main->runPending();

    EXPECT_EQ(controller->state(), portInUse(18472));
    EXPECT_EQ(controller->statusText(), "Port 18472 is in use");
    EXPECT_EQ(controller->suggestedPort(), 18475);
    EXPECT_EQ(listener->stops, 1);
    EXPECT_FALSE(controller->hasListener());
    EXPECT_FALSE(controller->server());
    // The higher generation marks the dropped listener as old, which is how the stop it reports
    // later can be told from news about the current one.
    EXPECT_GT(controller->generation(), generation);
    // A conflict is not the user's decision, so the switch stays on and a new port is enough to
    // start again.
    EXPECT_TRUE(controller->isEnabled());
    // The stop the old listener reports changes nothing.
    listener->report(stopped);
    fixture.main->runPending();
    EXPECT_EQ(controller->state(), portInUse(18472));

    // Choosing the suggestion starts again there.
    EXPECT_EQ(controller->applyPortText("18475"), std::nullopt);
    // The new listener exists without running the executor: the old one was dropped at the
    // conflict, so there is no stop to wait for, unlike in a restart.
    ASSERT_EQ(fixture.listeners.made.size(), 2u);
    EXPECT_EQ(fixture.listeners.last()->port, 18475);
    EXPECT_EQ(controller->suggestedPort(), std::nullopt);

    // No free port among the eight after it: no suggestion.
    ControllerFixture crowded;
    // 18472 + 8 = 18480, so these are the eight ports the search may try. One free port among them
    // would give a suggestion.
    for (std::uint16_t port = 18473; port <= 18480; ++port)
        crowded.takenPorts.insert(port);
    const auto other = crowded.make();
    other->setEnabled(true);
    crowded.listeners.last()->report(portInUse(18472));
    crowded.main->runPending();
    EXPECT_EQ(other->suggestedPort(), std::nullopt);
}

TEST(MCPController, PhasesOfAStoppedListenerAreIgnored) {
    ControllerFixture fixture;
    const auto controller = fixture.make();
    controller->setEnabled(true);
    const auto listener = fixture.listeners.last();
    // Reported but not yet delivered when the server is switched off on the next line, so that it
    // arrives late.
    listener->report(listening(18472));
    controller->setEnabled(false);
    EXPECT_EQ(listener->stops, 1);
    // Switching off sets the state itself and does not wait for the listener to confirm.
    EXPECT_EQ(controller->state(), stopped);
    EXPECT_EQ(controller->statusText(), "Off");
    EXPECT_EQ(fixture.settings->boolValue("mcp.enabled"), false);
    // Both arrive after the stop: the old generation's listening and stopped.
    listener->report(stopped);
    fixture.main->runPending();
    EXPECT_EQ(controller->state(), stopped);
    controller->setEnabled(true);
    // A phase from the new listener is believed again, so it is the generation that decides and
    // not the fact that something was stopped before.
    fixture.listeners.last()->report(starting);
    fixture.main->runPending();
    EXPECT_EQ(controller->statusText(), "Starting\u2026");
}

TEST(MCPController, ARestartBindsOnlyAfterTheOldListenerLetGo) {
    ControllerFixture fixture;
    const auto controller = fixture.make();
    controller->setEnabled(true);
    const auto old = fixture.listeners.last();
    old->report(listening(18472));
    fixture.main->runPending();

    // Changing the policy of a running server stops its listener and leaves the new start to the
    // completion of that stop. Binding earlier could collide with a socket that is still open,
    // above all when the port stays the same.
    controller->setPolicy({18480, false, false});
    EXPECT_EQ(fixture.settings->integerValue("mcp.port"), 18480);
    EXPECT_EQ(fixture.settings->boolValue("mcp.requireAuth"), false);
    EXPECT_EQ(fixture.settings->boolValue("mcp.listenOnNetwork"), false);
    EXPECT_EQ(controller->state(), stopped);
    // The test's listener keeps the completion until complete() is called, which holds the restart
    // at this point for the checks that follow.
    ASSERT_EQ(old->completions.size(), 1u);
    EXPECT_EQ(fixture.listeners.made.size(), 1u);
    // A late report of the old listener does not bring its state back.
    old->report(listening(18472));
    fixture.main->runPending();
    EXPECT_EQ(controller->state(), stopped);

    // Completion only posts to the main executor, so the count changes after runPending and not
    // here.
    old->complete();
    EXPECT_EQ(fixture.listeners.made.size(), 1u); // on the main thread only
    fixture.main->runPending();
    ASSERT_EQ(fixture.listeners.made.size(), 2u);
    EXPECT_EQ(fixture.listeners.last()->port, 18480);
    EXPECT_EQ(fixture.listeners.last()->starts, 1);

    // Switched off between the old listener's stop and its completion:
    // nothing starts.
    controller->setPolicy({18481, false, false});
    const auto second = fixture.listeners.last();
    // The restart is already under way, so the switch has to be looked at again when the
    // completion arrives. A decision made at the time of setPolicy would start a server the user
    // has just turned off.
    controller->setEnabled(false);
    second->complete();
    fixture.main->runPending();
    EXPECT_EQ(fixture.listeners.made.size(), 2u);

    // A policy change while switched off is stored and starts nothing.
    controller->setPolicy({18482, false, false});
    EXPECT_EQ(fixture.settings->integerValue("mcp.port"), 18482);
    EXPECT_EQ(fixture.listeners.made.size(), 2u);
}

TEST(MCPController, AppliesOnlyPortsUsersMayChoose) {
    struct Case {
        const char* text;
        std::optional<std::string> message;
        std::uint16_t port;
        bool restarted;
    };
    // Spaces around the number are dropped, so " 8080 " is 8080. 18472 is valid too, but it is the
    // port already in use by this server, so it neither restarts nor gives a message.
    const Case cases[] = {
        {" 8080 ", std::nullopt, 8080, true},
        {"18472", std::nullopt, 18472, false},
        {"80", MCPController::invalidPortText, 18472, false},
        {"port", MCPController::invalidPortText, 18472, false},
        {"", MCPController::invalidPortText, 18472, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        ControllerFixture fixture;
        const auto controller = fixture.make();
        controller->setEnabled(true);
        // A marker: 1 is no port users may choose, so if it is still there afterwards nothing was
        // written, and if not, applyPortText stored its value.
        fixture.settings->write({{"mcp.port", std::int64_t{1}}});
        EXPECT_EQ(controller->applyPortText(row.text), row.message);
        EXPECT_EQ(controller->policy().port, row.port);
        // This is still the first listener. Its completion is never called here, so a restart gets
        // no further than the stop.
        EXPECT_EQ(fixture.listeners.last()->stops, row.restarted ? 1 : 0);
        EXPECT_EQ(fixture.settings->integerValue("mcp.port"), row.restarted ? row.port : 1);
    }
}

TEST(MCPController, TheNetworkAlwaysAsksForTheToken) {
    ControllerFixture fixture;
    fixture.keyring->failReads = true;
    const auto controller = fixture.make();
    // The requirement is off and network access is on. requiresToken() is true all the same,
    // because either of the two is enough.
    controller->setPolicy({18472, false, true});
    EXPECT_TRUE(controller->requiresToken());
    controller->setEnabled(true);
    fixture.main->runPending();
    EXPECT_EQ(controller->tokenError(), MCPController::tokenUnavailableText);

    // Off while on the network: nothing happens.
    const auto writes = fixture.settings->writeCount();
    controller->setRequireAuth(false);
    // Counting writes catches even one that stores the value already there, which comparing the
    // policy alone would miss.
    EXPECT_EQ(fixture.settings->writeCount(), writes);
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, false, true}));

    // Leaving the network asks for no token any more, so the error goes.
    controller->setPolicy({18472, false, false});
    EXPECT_FALSE(controller->tokenError());
    EXPECT_FALSE(controller->requiresToken());
    // The keyring still refuses reads, so this listener could only be made because loopback
    // without the requirement needs no token. It is also the first: the attempt on the network
    // never got as far as one.
    ASSERT_EQ(fixture.listeners.made.size(), 1u);
    EXPECT_EQ(fixture.listeners.last()->scope, MCPAccessPolicy::BindScope::loopback);
}

TEST(MCPController, ARegeneratedTokenReplacesTheOldOneInTheRunningServer) {
    ControllerFixture fixture;
    fixture.keyring->items[Account::mcpAccessToken] = validToken;
    const auto controller = fixture.make();
    controller->setRequireAuth(true);
    controller->setEnabled(true);
    fixture.main->runPending();
    ASSERT_TRUE(fixture.listeners.last());
    // Taken once and used to the end, so the checks below show that this same server changes its
    // token and is not replaced by another.
    const auto server = fixture.listeners.last()->server;
    const auto initialize = [&](const std::string& token) {
        return server
            ->handle(testing::mcpPost(testing::rpcRequest("initialize"),
                                      {{"authorization", "Bearer " + token}}))
            .status;
    };
    EXPECT_EQ(initialize(validToken), 200);

    // The new token goes to the keyring first, and the server takes it over when the answer is
    // delivered. In the other order a failed write would leave clients with a token that is lost
    // at the next launch.
    controller->regenerateToken();
    // Stored first, then in effect.
    EXPECT_EQ(initialize(validToken), 200);
    fixture.main->runPending();
    ASSERT_TRUE(controller->token());
    const std::string fresh = controller->token()->rawValue();
    EXPECT_NE(fresh, validToken);
    EXPECT_EQ(fixture.keyring->items[Account::mcpAccessToken], fresh);
    EXPECT_EQ(initialize(validToken), 401);
    EXPECT_EQ(initialize(fresh), 200);
    // The listener goes on.
    EXPECT_EQ(fixture.listeners.made.size(), 1u);
    EXPECT_EQ(fixture.listeners.last()->stops, 0);

    // A keyring that refuses the new token leaves the old one in effect.
    fixture.keyring->failWrites = true;
    controller->regenerateToken();
    fixture.main->runPending();
    EXPECT_EQ(controller->tokenError(), MCPController::regenerateFailedText);
    // The cached token must stay in step with the one the server accepts, or the user would be
    // shown a token that gets 401.
    EXPECT_EQ(controller->token()->rawValue(), fresh);
    EXPECT_EQ(initialize(fresh), 200);
}

TEST(MCPController, CountsToolCallsForTheConnectionStatus) {
    ControllerFixture fixture;
    const auto controller = fixture.make();
    controller->setEnabled(true);
    fixture.listeners.last()->report(listening(18472));
    fixture.main->runPending();
    // The connection status is measured from this number. Calls counted up to here leave it
    // waiting, and one more call makes it connected.
    const std::int64_t baseline = controller->toolCallCount();
    EXPECT_EQ(controller->connectionStatus(baseline),
              MCPConnectionStatus{MCPConnectionStatus::Waiting{"http://127.0.0.1:18472/mcp"}});

    // Moves the clock away from the time of creation, so that the time compared below must have
    // been taken when the call was recorded.
    fixture.clock->advance(std::chrono::seconds(5));
    controller->recordToolCall("list_scans");
    controller->recordToolCall("scan_website");
    EXPECT_EQ(controller->toolCallCount(), baseline + 2);
    EXPECT_EQ(controller->lastActivity(),
              (MCPController::Activity{"scan_website", fixture.clock->now()}));
    // Two calls came after the baseline, and the status carries the name of the later one.
    EXPECT_EQ(controller->connectionStatus(baseline),
              MCPConnectionStatus{MCPConnectionStatus::Connected{"scan_website"}});
}

TEST(MCPController, GivesEndpointsForThisComputerAndOtherDevices) {
    ControllerFixture fixture;
    fixture.settings->write({{"mcp.port", std::int64_t{18500}}});
    const auto controller = fixture.make();
    using Target = MCPController::Target;
    EXPECT_EQ(controller->networkEndpoints(), std::vector<std::string>{});
    // With no host known the address for other devices falls back to loopback, so the caller gets
    // a complete URL in this case too.
    EXPECT_EQ(controller->endpointURL(Target::otherDevice), "http://127.0.0.1:18500/mcp");
    EXPECT_EQ(controller->endpointURL(Target::thisMac), "http://127.0.0.1:18500/mcp");

    // Changed after the controller was made: the hosts are asked for at each call and not kept
    // from the start.
    fixture.hosts = {"studio.local", "192.168.1.20"};
    EXPECT_EQ(controller->networkEndpoints(),
              (std::vector<std::string>{"http://studio.local:18500/mcp",
                                        "http://192.168.1.20:18500/mcp"}));
    // Of several hosts the first in the list is taken, so the order of the list matters.
    EXPECT_EQ(controller->endpointURL(Target::otherDevice), "http://studio.local:18500/mcp");
    EXPECT_EQ(controller->endpointURL(Target::thisMac), "http://127.0.0.1:18500/mcp");

    // The raw value is not the enumerator's name: thisMac reads "This computer", and "This Mac" is
    // not accepted as another spelling of it.
    EXPECT_EQ(rawValue(Target::thisMac), "This computer");
    EXPECT_EQ(fromRawValue<Target>("Another Device"), Target::otherDevice);
    EXPECT_EQ(fromRawValue<Target>("This Mac"), std::nullopt);
}

TEST(MCPController, StatusTextFollowsTheCurrentPolicy) {
    ControllerFixture fixture;
    fixture.keyring->items[Account::mcpAccessToken] = validToken;
    const auto controller = fixture.make();
    controller->setEnabled(true);
    // The first listener runs on loopback, so this is a restart and now also needs the token. Both
    // the keyring's answer and the old listener's completion must be delivered before the second
    // listener is there.
    controller->setPolicy({18472, false, true});
    fixture.main->runPending();
    // front() is the old listener, whose completion lets the restart go on. last() below is the
    // new one, whose phases count.
    fixture.listeners.made.front()->complete();
    fixture.main->runPending();
    fixture.listeners.last()->report(listening(18472));
    fixture.main->runPending();
    EXPECT_EQ(controller->statusText(), "Running on all networks, port 18472");
    // The listener's own message becomes the status text unchanged, with no words from the
    // controller around it.
    fixture.listeners.last()->report(failed("The MCP server could not start (x, errno 1)."));
    fixture.main->runPending();
    EXPECT_EQ(controller->statusText(), "The MCP server could not start (x, errno 1).");
}

} // namespace
} // namespace vantorel
