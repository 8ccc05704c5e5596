// The agent connection step's rules: the baseline of tool calls, the
// server switched on, texts and icons by status, the copy buttons, the
// token only on the clipboard; and a real client's tool call through the
// listener on 127.0.0.1 turning the step to connected.

#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <Tests/VantorelMCP/Support/RawHTTPClient.h>
#include <Tests/VantorelModel/Screens/MCPScreenDoubles.h>
#include <Tests/VantorelModel/Support/ControllerFixture.h>
#include <Tests/VantorelModel/Support/MainThreadPump.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/MCP/ObservedToolHandler.h>
#include <VantorelModel/Screens/MCPConnectStepModel.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Status = MCPConnectionStatus;

using testing::listening;
using testing::RecordingClipboard;

// Holds a controller over test doubles but no step, so a test can record calls, change the policy
// or break the keyring before or after the step is made.
class MCPConnectStep : public ::testing::Test {
protected:
    std::unique_ptr<MCPConnectStepModel> makeStep(bool afterAudit = false) {
        return std::make_unique<MCPConnectStepModel>(controller, clipboard, afterAudit);
    }
    // Needs the controller to be switched on first, because last() is the newest listener made.
    // The queued main thread work is run after the report, so that its effect can be seen when
    // this returns.
    void listen() {
        fixture.listeners.last()->report(listening(controller->policy().port));
        fixture.main->runPending();
    }

    // Members are built in the order of their declaration, and the controller is made from the
    // fixture, so the fixture has to stay above it.
    testing::ControllerFixture fixture;
    std::shared_ptr<MCPController> controller = fixture.make();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
};

TEST_F(MCPConnectStep, CallsBeforeTheStepWasShownNeverCount) {
    controller->setEnabled(true);
    listen();
    controller->recordToolCall("list_scans");
    const auto step = makeStep();
    // Before the baseline is taken nothing counts, whatever was called.
    EXPECT_FALSE(step->isConnected());

    // This takes the baseline: the one call recorded so far becomes callsAtStart, and the step
    // waits although the controller has already seen a tool call.
    step->prepareServer();
    EXPECT_EQ(step->state().callsAtStart, 1);
    EXPECT_EQ(step->status(), (Status{Status::Waiting{"http://127.0.0.1:18472/mcp"}}));
    // Shown again: the baseline stays.
    controller->recordToolCall("list_scans");
    // There are two calls now against a baseline of 1, so the step is connected. Taking the
    // baseline again would raise it to 2 and throw the step back to waiting.
    step->prepareServer();
    EXPECT_EQ(step->state().callsAtStart, 1);
    EXPECT_EQ(step->status(), (Status{Status::Connected{"list_scans"}}));
    EXPECT_FALSE(step->copyIsDefault());
}

TEST_F(MCPConnectStep, PreparingSwitchesTheServerOnAndKeepsItOn) {
    ASSERT_FALSE(controller->isEnabled());
    const auto step = makeStep();
    step->prepareServer();
    // Showing the step switches the server on for good, not just while the step is open: the
    // choice is written to the settings too.
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_EQ(fixture.settings->boolValue("mcp.enabled"), true);
    EXPECT_EQ(fixture.listeners.made.size(), 1u);

    // Already on with a listener: start() does nothing more.
    makeStep()->prepareServer();
    // A second step on the same controller leaves the number of listeners at one, so showing the
    // step again doesn't cut off agents that are already connected.
    EXPECT_EQ(fixture.listeners.made.size(), 1u);
}

TEST(MCPConnectStepRules, StatusIconPerStatus) {
    using Tint = TintedSymbol::Tint;
    const TintedSymbol problem{"exclamationmark.triangle.fill", Tint::red};
    // No icon at all is a different answer from the grey circle of Off: the three states in which
    // the server waits or is still starting give nullopt. The three failures share one symbol, so
    // the text has to tell them apart.
    const std::pair<Status, std::optional<TintedSymbol>> cases[] = {
        {{Status::Waiting{"http://127.0.0.1:18472/mcp"}}, std::nullopt},
        {{Status::Starting{}}, std::nullopt},
        {{Status::WaitingForKeyring{}}, std::nullopt},
        {{Status::Connected{"scan_website"}}, TintedSymbol{"checkmark.circle.fill", Tint::green}},
        {{Status::Off{}}, TintedSymbol{"circle", Tint::secondary}},
        {{Status::PortInUse{18472, 18473}}, problem},
        {{Status::TokenUnavailable{"keyring locked"}}, problem},
        {{Status::Failed{"bind failed"}}, problem},
    };
    for (const auto& [status, icon] : cases) {
        SCOPED_TRACE(status.title());
        EXPECT_EQ(MCPConnectStepModel::statusIcon(status), icon);
    }
}

TEST_F(MCPConnectStep, TextsFollowTheAuditAndThePolicy) {
    const auto first = makeStep(false);
    EXPECT_EQ(first->title(), "Connect your AI agent");
    EXPECT_EQ(first->skipTitle(), "Skip and Scan in Vantorel");
    EXPECT_EQ(first->description(),
              "Claude Code, Codex and other MCP clients can scan your sites, read the issues and "
              "verify their fixes through Vantorel. The server accepts connections from this "
              "computer only, and only while Vantorel is open.");
    // The flag changes the title and the skip button. The description depends on the policy
    // instead, as the check after the policy change shows.
    const auto after = makeStep(true);
    EXPECT_EQ(after->title(), "Let your AI agent fix these issues");
    EXPECT_EQ(after->skipTitle(), "Skip for Now");

    // The values are the port, whether a token is asked for, and whether the server listens on the
    // network. The step made before this change has to show the new text, so the description must
    // be worked out from the current policy and not kept from construction.
    controller->setPolicy({18472, true, true});
    EXPECT_EQ(first->description(),
              "Claude Code, Codex and other MCP clients can scan your sites, read the issues and "
              "verify their fixes through Vantorel. The server runs only while Vantorel is open, "
              "and requires the access token.");
}

TEST_F(MCPConnectStep, TheCopyButtonNamesTheClientUntilCopied) {
    const auto step = makeStep();
    const std::pair<MCPClient, const char*> cases[] = {
        {MCPClient::claudeCode, "Copy Command"},
        {MCPClient::codex, "Copy Configuration"},
        {MCPClient::json, "Copy Configuration"},
    };
    for (const auto& [client, title] : cases) {
        SCOPED_TRACE(title);
        step->setClient(client);
        EXPECT_EQ(step->copyConfigurationTitle(), title);
        EXPECT_EQ(step->displayedConfiguration(), MCPClientSetup::displayConfiguration(
                                                      client, "http://127.0.0.1:18472/mcp", false));
    }
    // The loop ended with the json client, so this is the title that comes back once the mark
    // expires. The test ends the mark by hand and has no timer to wait for.
    step->copyConfiguration();
    EXPECT_EQ(step->copyConfigurationTitle(), "Copied");
    step->configurationMarkExpired();
    EXPECT_EQ(step->copyConfigurationTitle(), "Copy Configuration");
}

TEST_F(MCPConnectStep, WithoutATokenNeitherTextHasAnAuthorizationPart) {
    const auto step = makeStep();
    // The optional keeps three outcomes apart: the callback hasn't run, the copy failed, or the
    // copy was made.
    std::optional<bool> copied;
    step->copyConfiguration([&](bool done) { copied = done; });
    // Nothing to wait for: at once.
    EXPECT_EQ(copied, true);
    ASSERT_EQ(clipboard->copies.size(), 1u);
    EXPECT_EQ(clipboard->copies[0].text.find("Authorization"), std::string::npos);
    EXPECT_EQ(step->displayedConfiguration().find("Authorization"), std::string::npos);
    EXPECT_FALSE(clipboard->copies[0].secret);
    EXPECT_FALSE(step->requiresToken());
}

TEST_F(MCPConnectStep, OnTheNetworkTheSnippetKeepsLoopbackAndOnlyTheCopyHoldsTheToken) {
    fixture.hosts = {"studio.local"};
    controller->setPolicy({18472, true, true});
    const auto step = makeStep();
    std::optional<bool> copied;
    step->copyConfiguration([&](bool done) { copied = done; });
    // When a token is needed the copy has to wait for the keyring, whose answer arrives with the
    // pending main thread work. A callback at this point would report a copy that hasn't been
    // made.
    EXPECT_EQ(copied, std::nullopt);
    fixture.main->runPending();
    EXPECT_EQ(copied, true);
    ASSERT_TRUE(controller->token());
    const std::string token = controller->token()->rawValue();

    EXPECT_NE(clipboard->copies[0].text.find("Bearer " + token), std::string::npos);
    EXPECT_NE(clipboard->copies[0].text.find("http://127.0.0.1:18472/mcp"), std::string::npos);
    EXPECT_TRUE(clipboard->copies[0].secret);
    const std::string shown = step->displayedConfiguration();
    // The snippet on screen has the mask in the place of the token. Checking for the mask as well
    // catches a snippet that leaves the authorization part out altogether.
    EXPECT_EQ(shown.find(token), std::string::npos);
    EXPECT_NE(shown.find(MCPClientSetup::maskedToken()), std::string::npos);
    EXPECT_EQ(shown.find("studio.local"), std::string::npos);
}

TEST_F(MCPConnectStep, AFailedCopyLeavesTheClipboardAndDisablesTheButtonUntilOneSucceeds) {
    controller->setRequireAuth(true);
    const auto step = makeStep();
    // The button is enabled before a token has been loaded, since the copy itself fetches it. It
    // takes a failed attempt to disable it.
    EXPECT_TRUE(step->canCopyConfiguration());
    // Reads and writes both fail, so an existing token can't be loaded and a new one can't be
    // stored in its place.
    fixture.keyring->failReads = true;
    fixture.keyring->failWrites = true;

    std::optional<bool> copied;
    step->copyConfiguration([&](bool done) { copied = done; });
    fixture.main->runPending();
    EXPECT_EQ(copied, false);
    EXPECT_TRUE(clipboard->copies.empty());
    EXPECT_TRUE(step->state().copyFailed);
    EXPECT_FALSE(step->state().copiedConfiguration);
    EXPECT_FALSE(step->canCopyConfiguration());
    EXPECT_EQ(step->status(),
              (Status{Status::TokenUnavailable{MCPController::tokenUnavailableText}}));

    // Copying the prompt leaves the red line alone.
    step->copyPrompt("example.com");
    EXPECT_TRUE(step->state().copyFailed);
    EXPECT_EQ(clipboard->copies.back().text, MCPClientSetup::testPrompt("example.com"));
    EXPECT_FALSE(clipboard->copies.back().secret);
    EXPECT_EQ(step->copyPromptTitle(), "Copied");

    fixture.keyring->failReads = false;
    fixture.keyring->failWrites = false;
    controller->restart();
    fixture.main->runPending();
    // The variable still holds false from the failed attempt, so finding true afterwards proves
    // that the callback ran a second time.
    step->copyConfiguration([&](bool done) { copied = done; });
    fixture.main->runPending();
    EXPECT_EQ(copied, true);
    EXPECT_FALSE(step->state().copyFailed);
}

// A real MCP client's first tool call after the step was shown, through
// the controller's own listener, is what turns the step to connected.
TEST(MCPConnectStepServer, AClientsToolCallThroughTheListenerConnects) {
    testing::ControllerFixture fixture;
    const std::uint16_t port = testing::unusedPort();
    // The port has to be in the settings before the controller is created, so that the server
    // listens on the same port to which the requests below are sent.
    fixture.settings->write({{"mcp.port", std::int64_t{port}}});
    // The tool handler is needed to create the controller, yet it has to report calls to that
    // controller. This shared cell breaks the circle: it starts empty and is filled after
    // create(). It holds a weak pointer, so the handler doesn't keep the controller alive, and a
    // call that finds no controller is dropped.
    auto holder = std::make_shared<std::weak_ptr<MCPController>>();
    auto main = fixture.main;
    auto tools = std::make_shared<ObservedToolHandler>(
        fixture.tools, [holder, main](const std::string& tool, std::stop_token) {
            // The call is recorded from the main queue, not on whatever thread ran the tool, and
            // the controller is looked up there too, at the moment of recording.
            main->post([holder, tool] {
                if (auto controller = holder->lock())
                    controller->recordToolCall(tool);
            });
        });
    MCPController::Services services = MCPController::Services::live(fixture.main);
    // The other services are the live ones, so a real listener opens a real port. Replacing the
    // host lookup keeps the names of the machine's own network out of the test.
    services.localNetworkHosts = [] { return std::vector<std::string>{}; };
    auto controller =
        MCPController::create(tools, fixture.keyring, fixture.settings, false, std::move(services));
    *holder = controller;

    MCPConnectStepModel step(controller, std::make_shared<RecordingClipboard>(), false);
    step.prepareServer();
    // A real listener reports in its own time, so the main queue is run until the status has
    // changed. If that doesn't happen, the failure prints the title of the status that the step
    // was left in.
    ASSERT_TRUE(testing::pumpUntil(*fixture.main, [&] {
        return std::holds_alternative<Status::Waiting>(step.status().value);
    })) << step.status().title();

    // Each request opens a connection of its own, so the session id from the first answer has to
    // be sent back as a header to tie the second request to the same session.
    const auto post = [port](const std::string& body, const std::string& headers = {}) {
        testing::RawHTTPClient client(port);
        client.send(testing::rawPost(port, body, headers));
        return client.readResponse();
    };
    const auto initialized = post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    ASSERT_TRUE(initialized);
    ASSERT_EQ(initialized->status, 200);
    const std::string session = initialized->headers.at("mcp-session-id");
    // Opening a session is not a tool call, so a client that has merely connected leaves the step
    // waiting.
    EXPECT_FALSE(step.isConnected());

    const auto called =
        post(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"list_scans"}})",
             "Mcp-Session-Id: " + session + "\r\n");
    ASSERT_TRUE(called);
    EXPECT_EQ(called->status, 200);
    // The answer can reach the client before the posted recording has run, so the queue has to be
    // pumped again. Checking the step right after the response would be a race.
    ASSERT_TRUE(testing::pumpUntil(*fixture.main, [&] { return step.isConnected(); }));
    EXPECT_EQ(step.status(), (Status{Status::Connected{"list_scans"}}));
    EXPECT_EQ(step.status().title(), "Connected: list_scans called");

    controller->setEnabled(false);
    // The recorded call is still newer than the baseline, but the step counts as connected just
    // while the server is on.
    EXPECT_FALSE(step.isConnected());
}

} // namespace
} // namespace vantorel
