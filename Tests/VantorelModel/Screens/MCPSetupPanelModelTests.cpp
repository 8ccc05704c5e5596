// The MCP settings panel's rules over a controller on test doubles: the
// footers, the port field, network access and its confirmation, the copy
// of the set-up text (the token only on the clipboard), the problem row.

#include <Tests/VantorelModel/Screens/MCPScreenDoubles.h>
#include <Tests/VantorelModel/Support/ControllerFixture.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>
#include <VantorelModel/Screens/MCPProblemRow.h>
#include <VantorelModel/Screens/MCPSetupPanelModel.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Target = MCPController::Target;

using testing::listening;
using testing::RecordingClipboard;

// Starts each test with the server on and listening on port 18472, without a token and without
// network access, and with a panel that follows the controller's changes.
class MCPSetupPanel : public ::testing::Test {
protected:
    void SetUp() override {
        controller = fixture.make();
        controller->setEnabled(true);
        fixture.listeners.last()->report(listening(18472));
        fixture.main->runPending();
        // The panel is made when the server is already listening, so its field starts with the
        // port in use and the configuration can be copied at once.
        panel = std::make_unique<MCPSetupPanelModel>(controller, clipboard);
        // As the widget does: every published change reaches the panel.
        followed = controller->changed.connect(
            [this](MCPController::Property) { panel->controllerChanged(); });
    }

    // Members are destroyed in reverse order. The connection goes first, because its handler calls
    // the panel, then the panel and the controller, and last the fixture from which the controller
    // was made.
    testing::ControllerFixture fixture;
    std::shared_ptr<MCPController> controller;
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::unique_ptr<MCPSetupPanelModel> panel;
    Connection followed;
};

TEST(MCPSetupPanelRules, FooterFollowsThePolicy) {
    struct Case {
        MCPAccessPolicy policy;
        std::string_view footer;
    };
    // Whether a token was asked for doesn't settle the text alone: with network access on, the
    // footer says that the token is required even in the row where it wasn't asked for.
    const Case cases[] = {
        {{18472, false, false},
         "The server runs only while Vantorel is open and accepts connections from this computer "
         "only (127.0.0.1). Web pages can't use it. Turn on the access token if other people use "
         "this computer."},
        {{18472, true, false},
         "The server runs only while Vantorel is open, accepts connections from this computer "
         "only (127.0.0.1), and requires the access token."},
        // Network access wins over the token asked for on loopback.
        {{18472, true, true},
         "The server runs only while Vantorel is open, accepts connections from other devices, "
         "and requires the access token."},
        {{18472, false, true},
         "The server runs only while Vantorel is open, accepts connections from other devices, "
         "and requires the access token."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message()
                     << row.policy.authRequested << "/" << row.policy.listensOnNetwork);
        EXPECT_EQ(MCPSetupPanelModel::serverFootnote(row.policy), row.footer);
    }
}

TEST(MCPSetupPanelRules, StatusSymbolPerPhase) {
    using Tint = TintedSymbol::Tint;
    // A server that is starting or waiting for the keyring has a dotted circle here, while the
    // connection step gives no icon for the same two states.
    const std::pair<MCPServerPhase, TintedSymbol> cases[] = {
        {listening(18472), {"checkmark.circle.fill", Tint::green}},
        {{MCPServerPhase::PortInUse{18472}}, {"exclamationmark.triangle.fill", Tint::red}},
        {{MCPServerPhase::Failed{"bind failed"}}, {"exclamationmark.triangle.fill", Tint::red}},
        {{MCPServerPhase::Stopped{}}, {"circle", Tint::secondary}},
        {{MCPServerPhase::Starting{}}, {"circle.dotted", Tint::secondary}},
        {{MCPServerPhase::WaitingForKeyring{}}, {"circle.dotted", Tint::secondary}},
    };
    for (const auto& [phase, symbol] : cases) {
        SCOPED_TRACE(phase.value.index());
        EXPECT_EQ(MCPSetupPanelModel::statusSymbol(phase), symbol);
    }
}

TEST(MCPSetupPanelRules, ProblemRowTakesTheFirstCaseThatApplies) {
    using Action = MCPProblemRow::Action;
    const MCPServerPhase taken{MCPServerPhase::PortInUse{18472}};
    // The suggestion is a free port near the taken one, or nullopt if there is none. The agents'
    // port is kept apart from the phase, because the port that is taken need not be the one for
    // which the agents were set up.
    struct Case {
        const char* name;
        std::optional<std::string> tokenError;
        MCPServerPhase state;
        std::optional<std::uint16_t> suggestion;
        std::uint16_t agentsPort;
        std::optional<MCPProblemRow> row;
    };
    const std::string tokenText = MCPController::tokenUnavailableText;
    // A token error wins over the phase, so its row offers a restart even though port 18473 is
    // free. After that the phase decides, and a suggestion alone makes no row, as the listening
    // case shows. Rows that restart the server carry port 0, because they have no port to move to.
    // The advice to copy the configuration again is left out when the suggested port equals the
    // agents' port, 19330 in the table, since nothing changes for them.
    const Case cases[] = {
        {"token error over a taken port", tokenText, taken, 18473, 18472,
         MCPProblemRow{tokenText, true, "Try Again", Action::restart, 0}},
        {"taken port with a free one nearby", std::nullopt, taken, 18473, 18472,
         MCPProblemRow{"Another app is using port 18472. After switching, copy the configuration "
                       "again; agents set up for port 18472 stop reaching Vantorel.",
                       false, "Use Port 18473", Action::usePort, 18473}},
        {"a port just typed that another app holds: the agents' own is named",
         std::nullopt,
         {MCPServerPhase::PortInUse{19301}},
         19302,
         19330,
         MCPProblemRow{"Another app is using port 19301. After switching, copy the configuration "
                       "again; agents set up for port 19330 stop reaching Vantorel.",
                       false, "Use Port 19302", Action::usePort, 19302}},
        {"the nearby port is the agents' own: they reach it again",
         std::nullopt,
         {MCPServerPhase::PortInUse{19329}},
         19330,
         19330,
         MCPProblemRow{"Another app is using port 19329.", false, "Use Port 19330", Action::usePort,
                       19330}},
        {"taken port, none free", std::nullopt, taken, std::nullopt, 18472,
         MCPProblemRow{"Another app is using port 18472, and no nearby port is free. Quit the "
                       "other app, then try again.",
                       false, "Try Again", Action::restart, 0}},
        {"failed start: the message is in the status row",
         std::nullopt,
         {MCPServerPhase::Failed{"The MCP server could not start."}},
         std::nullopt,
         18472,
         MCPProblemRow{std::nullopt, false, "Try Again", Action::restart, 0}},
        {"listening", std::nullopt, listening(18472), 18473, 18472, std::nullopt},
        {"stopped", std::nullopt, {MCPServerPhase::Stopped{}}, std::nullopt, 18472, std::nullopt},
        {"starting", std::nullopt, {MCPServerPhase::Starting{}}, std::nullopt, 18472, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MCPProblemRow::make(row.tokenError, row.state, row.suggestion, row.agentsPort),
                  row.row);
    }
}

// The agents were set up for the port the server listened on: a port typed
// since that another app holds is not theirs, nor is one that it moved to
// and never served on; the stored port is theirs until the server listens.
TEST(MCPProblemRowOfController, NamesThePortTheAgentsAreSetUpFor) {
    testing::ControllerFixture fixture;
    // The port is stored before the controller is made, so 19330 is known as the agents' port
    // although no server has run yet.
    fixture.settings->setInteger(MCPController::portKey, 19330);
    const std::shared_ptr<MCPController> controller = fixture.make();
    controller->setEnabled(true);
    fixture.main->runPending();
    EXPECT_EQ(controller->agentsPort(), 19330) << "the stored port, before the server listens";

    fixture.listeners.last()->report(listening(19330));
    fixture.main->runPending();
    // With 19302 taken as well, the search that starts from 19301 has to pass over it, which is
    // why the row below offers 19303.
    fixture.takenPorts = {19301, 19302};
    // An empty result means that the text was accepted as a port. It says nothing about whether
    // the port is free, which the new listener finds out.
    EXPECT_EQ(controller->applyPortText("19301"), std::nullopt);
    // The old listener lets go of its port; the new one starts.
    fixture.listeners.last()->complete();
    fixture.main->runPending();
    // last() is the listener for 19301 by now. Reporting before the old one had completed and the
    // queue had run would have gone to the wrong listener.
    fixture.listeners.last()->report(testing::portInUse(19301));
    fixture.main->runPending();
    std::optional<MCPProblemRow> row = MCPProblemRow::of(*controller);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->message, "Another app is using port 19301. After switching, copy the "
                            "configuration again; agents set up for port 19330 stop reaching "
                            "Vantorel.");
    EXPECT_EQ(row->port, 19303);

    // Moved to the nearby port, which another app takes first.
    row->perform(*controller);
    fixture.main->runPending();
    fixture.listeners.last()->report(testing::portInUse(19303));
    fixture.main->runPending();
    row = MCPProblemRow::of(*controller);
    // A row can come without a message, as it does after a failed start, so the message is checked
    // before it is read below.
    ASSERT_TRUE(row && row->message);
    EXPECT_NE(row->message->find("agents set up for port 19330 stop"), std::string::npos)
        << *row->message;
}

TEST_F(MCPSetupPanel, ApplyShowsUnlessTheFieldHoldsTheCurrentPort) {
    // Spaces around the number don't count as a change, but a space inside it does. Text that
    // can't be a port shows the button too, so that pressing it can bring up the error.
    const std::pair<const char*, bool> cases[] = {
        {"18472", false}, {" 18472\t", false}, {"18473", true},  {"port", true},
        {"", true},       {"80", true},        {"1847 2", true},
    };
    EXPECT_EQ(panel->state().portText, "18472");
    for (const auto& [text, shows] : cases) {
        SCOPED_TRACE(text);
        panel->setPortText(text);
        EXPECT_EQ(panel->showsApply(), shows);
    }
}

TEST_F(MCPSetupPanel, ApplyingAPortMovesTheServerAndRefillsTheField) {
    panel->setPortText("80");
    // A refused port leaves the typed text in the field, where it can be corrected, and leaves the
    // server on its old port.
    panel->applyPort();
    EXPECT_EQ(panel->state().portError, "Enter a port from 1024 to 65535.");
    EXPECT_EQ(panel->state().portText, "80");
    EXPECT_EQ(controller->policy().port, 18472);

    // The text is trimmed before it is applied, and the field is then filled from the new policy,
    // so the spaces are gone and there is nothing left to apply.
    panel->setPortText(" 18473 ");
    panel->applyPort();
    EXPECT_EQ(controller->policy().port, 18473);
    EXPECT_EQ(panel->state().portText, "18473");
    EXPECT_EQ(panel->state().portError, std::nullopt);
    EXPECT_FALSE(panel->showsApply());

    // The same port again only tidies the field.
    panel->setPortText("18473  ");
    panel->applyPort();
    EXPECT_EQ(panel->state().portText, "18473");
    EXPECT_EQ(fixture.settings->integerValue("mcp.port"), 18473);
}

TEST_F(MCPSetupPanel, APortChangedElsewhereRefillsTheFieldAndClearsItsError) {
    // Leaves the field with text that was refused and an error beside it, which is the state that
    // a change from outside has to replace.
    panel->setPortText("abc");
    panel->applyPort();
    ASSERT_TRUE(panel->state().portError);

    fixture.listeners.last()->report(MCPServerPhase{MCPServerPhase::PortInUse{18472}});
    fixture.main->runPending();
    const auto row = MCPProblemRow::of(*controller);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->action, MCPProblemRow::Action::usePort);
    // The row changes the controller and knows nothing of the panel. The panel hears of it through
    // the connection made in SetUp, and no pending work is run before the checks, so the news has
    // to arrive within this call.
    row->perform(*controller);

    EXPECT_EQ(controller->policy().port, row->port);
    EXPECT_EQ(panel->state().portText, std::to_string(row->port));
    EXPECT_EQ(panel->state().portError, std::nullopt);
}

TEST_F(MCPSetupPanel, UsePortKeepsTheTokenAndNetworkSettingsAndStaysInRange) {
    controller->setPolicy({18472, true, true});
    // The row carries a port and nothing else of the policy. The token and network settings have
    // to be taken from the controller's current policy, or moving to another port would quietly
    // turn them off.
    MCPProblemRow{"", false, "Use Port 18480", MCPProblemRow::Action::usePort, 18480}.perform(
        *controller);
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18480, true, true}));

    // Port 80 is below the lowest accepted port, 1024, so the request is ignored and the server
    // stays on 18480. The row may not get round the limit that applies to typed ports.
    MCPProblemRow{"", false, "Use Port 80", MCPProblemRow::Action::usePort, 80}.perform(
        *controller);
    EXPECT_EQ(controller->policy().port, 18480);
}

TEST_F(MCPSetupPanel, CancellingNetworkAccessChangesNothing) {
    // Comparing the policy alone would miss a change that was made and then undone. The number of
    // writes and of listeners shows that the settings weren't touched and the server wasn't
    // restarted.
    const auto writesBefore = fixture.settings->writeCount();
    const auto listenersBefore = fixture.listeners.made.size();

    // Turning network access on merely asks for confirmation. The policy stays as it is until
    // confirmNetwork() is called.
    panel->setNetworkAccess(true);
    EXPECT_TRUE(panel->state().confirmsNetwork);
    EXPECT_FALSE(controller->policy().listensOnNetwork);
    panel->cancelNetwork();

    EXPECT_FALSE(panel->state().confirmsNetwork);
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, false, false}));
    EXPECT_EQ(fixture.settings->writeCount(), writesBefore);
    EXPECT_EQ(fixture.listeners.made.size(), listenersBefore);
    EXPECT_FALSE(panel->networkOn());
}

TEST_F(MCPSetupPanel, NetworkAccessForcesTheTokenAndLeavesItOnWhenTurnedOff) {
    // The fields are whether the switch is on, whether it can be changed, and the text below it.
    // The token starts off and free to change; network access turns it on and locks it.
    EXPECT_EQ(panel->tokenToggle(),
              (MCPSetupPanelModel::Toggle{false, true,
                                          "Agents must send the token from the configuration "
                                          "below."}));
    EXPECT_EQ(panel->networkConfirmationMessage(),
              "Any device that can reach this computer on port 18472 can try to connect. The "
              "access token is turned on and can't be turned off while this is on. Connections "
              "are not encrypted, so use this only on networks you trust, such as your home "
              "network or a VPN.");

    panel->setNetworkAccess(true);
    panel->confirmNetwork();
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, true, true}));
    EXPECT_EQ(
        panel->tokenToggle(),
        (MCPSetupPanelModel::Toggle{true, false, "Always on while other devices can connect."}));
    // The controller ignores turning the token off while the network is on.
    panel->setRequiresToken(false);
    EXPECT_TRUE(controller->requiresToken());

    panel->setTarget(Target::otherDevice);
    // Turning network access off needs no confirmation. The policy keeps the token on, now as an
    // ordinary choice that can be changed again, so closing the network doesn't also lower the
    // protection on this computer.
    panel->setNetworkAccess(false);
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, true, false}));
    EXPECT_EQ(panel->tokenToggle().on, true);
    EXPECT_EQ(panel->tokenToggle().enabled, true);
    // A server that accepts no other devices has no address to give them, so the panel goes back
    // to the configuration for this computer.
    EXPECT_EQ(panel->state().target, Target::thisMac);
}

TEST_F(MCPSetupPanel, AnotherDeviceUsesTheFirstNetworkEndpointElseLoopback) {
    controller->setPolicy({18472, true, true});
    panel->setTarget(Target::otherDevice);
    panel->setClient(MCPClient::codex);
    // No network name is known yet, so the text falls back to the loopback address and isn't left
    // without one.
    EXPECT_NE(panel->displayedConfiguration().find("http://127.0.0.1:18472/mcp"),
              std::string::npos);

    fixture.hosts = {"studio.local", "192.168.1.20"};
    // The panel isn't told of the new hosts, so they have to be looked up when the text is built.
    // The list has two entries and the first one is used, here the name and not the numeric
    // address.
    EXPECT_NE(panel->displayedConfiguration().find("http://studio.local:18472/mcp"),
              std::string::npos);
    // The Endpoint row always names the loopback address.
    EXPECT_EQ(panel->endpointText(), "http://127.0.0.1:18472/mcp");
}

TEST_F(MCPSetupPanel, CopyWithoutATokenHasNoAuthorizationPart) {
    // Without a token there is no keyring to wait for, so the text is on the clipboard when the
    // call returns and no pending work has to be run. The text is the command for Claude Code, the
    // client a new panel starts with.
    panel->copyConfiguration();
    ASSERT_EQ(clipboard->copies.size(), 1u);
    EXPECT_EQ(clipboard->copies[0].text,
              "claude mcp add --transport http --scope user vantorel http://127.0.0.1:18472/mcp");
    EXPECT_FALSE(clipboard->copies[0].secret);
    EXPECT_EQ(panel->displayedConfiguration(), clipboard->copies[0].text);
    EXPECT_FALSE(panel->hidesToken());
    EXPECT_EQ(panel->copyButtonTitle(), "Copied");

    panel->copyMarkExpired();
    // Here the button has the same title for the client that takes a command, where the connection
    // step says "Copy Command".
    EXPECT_EQ(panel->copyButtonTitle(), "Copy Configuration");
}

TEST_F(MCPSetupPanel, TheTokenReachesOnlyTheClipboardMarkedSecret) {
    panel->setRequiresToken(true);
    panel->setClient(MCPClient::json);
    bool done = false;
    panel->copyConfiguration([&] { done = true; });
    // Not before the keyring has answered.
    EXPECT_FALSE(done);
    EXPECT_TRUE(clipboard->copies.empty());
    // The keyring's answer comes with the pending main thread work. The text is built and copied
    // then, and the callback runs after the copy has been dealt with.
    fixture.main->runPending();
    EXPECT_TRUE(done);

    ASSERT_TRUE(controller->token());
    const std::string token = controller->token()->rawValue();
    ASSERT_EQ(clipboard->copies.size(), 1u);
    EXPECT_NE(clipboard->copies[0].text.find("Bearer " + token), std::string::npos);
    EXPECT_TRUE(clipboard->copies[0].secret);

    const std::string shown = panel->displayedConfiguration();
    // The screen must show the mask and not the token. A text without any authorization part would
    // pass the first check and fail the second.
    EXPECT_EQ(shown.find(token), std::string::npos);
    EXPECT_NE(shown.find(MCPClientSetup::maskedToken()), std::string::npos);
    EXPECT_TRUE(panel->hidesToken());
    EXPECT_EQ(MCPSetupPanelModel::configurationAccessibleName(panel->hidesToken()),
              "Configuration, with the access token hidden");
}

TEST_F(MCPSetupPanel, AFailedTokenLookupCopiesNothingUntilTheKeyringAnswers) {
    panel->setRequiresToken(true);
    // Both ways to a token are blocked before the queue runs: reading one that is stored, and
    // storing a new one.
    fixture.keyring->failReads = true;
    fixture.keyring->failWrites = true;

    panel->copyConfiguration();
    fixture.main->runPending();
    // A failed lookup must not fall back to copying the text without its token, because an agent
    // set up with it would be turned away by a server that requires one.
    EXPECT_TRUE(clipboard->copies.empty());
    EXPECT_TRUE(panel->state().copyFailed);
    EXPECT_FALSE(panel->state().copied);
    const auto row = MCPProblemRow::of(*controller);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->message, MCPController::tokenUnavailableText);
    EXPECT_EQ(row->buttonTitle, "Try Again");

    fixture.keyring->failReads = false;
    fixture.keyring->failWrites = false;
    // No restart comes first: the copy asks the keyring again by itself, and its success clears
    // the failure mark.
    panel->copyConfiguration();
    fixture.main->runPending();
    EXPECT_EQ(clipboard->copies.size(), 1u);
    EXPECT_FALSE(panel->state().copyFailed);
    EXPECT_TRUE(panel->state().copied);
}

// While another app holds the port, the problem row says that agents set
// up for it stop reaching Vantorel once it moves: the configuration for
// that port is not offered, until the server listens on the one it moved to.
TEST_F(MCPSetupPanel, ATakenPortOffersNoConfigurationUntilTheServerMoves) {
    fixture.listeners.last()->report(testing::portInUse(18472));
    fixture.main->runPending();
    const auto row = MCPProblemRow::of(*controller);
    ASSERT_TRUE(row && row->action == MCPProblemRow::Action::usePort);
    EXPECT_FALSE(panel->offersConfiguration());
    // The call itself does nothing while the port is taken, so the rule holds even if a caller
    // doesn't check offersConfiguration() first.
    panel->copyConfiguration();
    EXPECT_TRUE(clipboard->copies.empty());
    EXPECT_FALSE(panel->state().copied);

    row->perform(*controller);
    // Runs the queued work of the move first, so that last() is the listener for the new port.
    // Choosing the port isn't enough: the configuration comes back after that listener has
    // reported that it is listening.
    fixture.main->runPending();
    fixture.listeners.last()->report(listening(row->port));
    fixture.main->runPending();
    EXPECT_TRUE(panel->offersConfiguration());
    panel->copyConfiguration();
    ASSERT_EQ(clipboard->copies.size(), 1u);
    EXPECT_NE(clipboard->copies[0].text.find(":" + std::to_string(row->port) + "/mcp"),
              std::string::npos);
}

TEST_F(MCPSetupPanel, ACopyWaitingForTheKeyringEndsWithThePanel) {
    panel->setRequiresToken(true);
    bool done = false;
    panel->copyConfiguration([&] { done = true; });
    // The window closes before the keyring answers.
    followed.disconnect();
    panel.reset();
    // The keyring's answer arrives after the panel is gone. The waiting copy has to notice that
    // and drop out, without using the panel, writing to the clipboard or running the callback.
    fixture.main->runPending();
    EXPECT_FALSE(done);
    EXPECT_TRUE(clipboard->copies.empty());
    // The token is kept for the next copy.
    EXPECT_TRUE(controller->token());
}

TEST_F(MCPSetupPanel, RegenerationAsksFirst) {
    panel->setRequiresToken(true);
    // A token has to exist before the test can show that it stays or changes. It is loaded through
    // the controller, so no copy is needed.
    controller->loadOrCreateToken([](const std::optional<MCPAccessToken>&) {});
    fixture.main->runPending();
    ASSERT_TRUE(controller->token());
    const std::string before = controller->token()->rawValue();

    // Asking opens the question and leaves the token alone, and cancelling closes it again. The
    // same raw value afterwards shows that nothing was replaced in between.
    panel->askToRegenerate();
    panel->cancelRegenerate();
    EXPECT_FALSE(panel->state().confirmsRegenerate);
    EXPECT_EQ(controller->token()->rawValue(), before);

    panel->askToRegenerate();
    panel->confirmRegenerate();
    // The new token is stored through the keyring, so the queue has to run before the value is
    // compared. Agents that still send the old value have to be set up again.
    fixture.main->runPending();
    EXPECT_FALSE(panel->state().confirmsRegenerate);
    EXPECT_NE(controller->token()->rawValue(), before);
}

} // namespace
} // namespace vantorel
