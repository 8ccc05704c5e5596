// The MCP settings panel on screen: the port field and Apply, the network
// confirmation, the copy with the token only on the clipboard, and the
// rows that follow the controller.

#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/MCPWidgetFixture.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Settings/MCPConfigurationText.h>
#include <Vantorel/Settings/MCPSetupPanel.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::application;
using testing::processEventsUntil;

// The search goes through all descendants by object name. A missing child is recorded as a failure
// but null still comes back and the test runs on, so a caller that can carry on without the widget
// has to check for null, as shows() does.
template <typename T>
T* child(const QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Key presses as the user types them (the test target does not link QtTest).
void pressKey(QWidget* widget, int key, const QString& text = {}) {
    // sendEvent delivers on the spot, without the event queue or keyboard focus, so the widget's
    // reaction has already happened when this returns and a test can check it on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// With the old text selected, the first character replaces it and the rest are appended. A line
// edit inserts the text an event carries, so letters and digits need no key code of their own. An
// empty text would leave the field as it was.
void typeText(QLineEdit* field, const QString& text) {
    field->selectAll();
    for (const QChar c : text)
        pressKey(field, c == ' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c));
}

// Every text the panel puts on screen, for the check that the token is in none.
QStringList shownTexts(const QWidget& root) {
    // Hidden widgets are gathered too, so a token waiting in a row not yet visible would also be
    // found. Accessible names count because a screen reader speaks them.
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        texts << label->text() << label->accessibleName();
    for (const QLineEdit* field : root.findChildren<QLineEdit*>())
        texts << field->text();
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        texts << button->text();
    return texts;
}

class MCPSetupPanelWidget : public ::testing::Test {
protected:
    // The order matters. Widgets need the application object, report() speaks through the newest
    // listener and so needs the controller enabled first, and the panel comes last so that its
    // first display already has a listening server behind it.
    void SetUp() override {
        application();
        controller = fixture.make();
        controller->setEnabled(true);
        fixture.report({MCPServerPhase::Listening{18472}});
        panel = std::make_unique<MCPSetupPanel>(controller, desktop.clipboard,
                                                testing::pinnedLocale(), testing::pinnedTiming());
        panel->resize(620, 900);
    }

    // isVisibleTo asks whether the widget would be visible if the panel were. Plain isVisible is
    // false for every child of a panel that has not been shown. A misspelt name fails the test
    // inside child() even where false is expected.
    bool shows(const char* name) const {
        const QWidget* widget = child<QWidget>(*panel, name);
        return widget && widget->isVisibleTo(panel.get());
    }

    // Answers the open confirmation with its action or Cancel.
    void answerConfirmation(bool confirm) {
        // A failed ASSERT leaves this helper but not the test that called it. The last wait lets
        // the panel let go of the box, so the box pointer must not be used after that.
        ASSERT_TRUE(processEventsUntil([&] { return panel->openConfirmation() != nullptr; }));
        QMessageBox* box = panel->openConfirmation();
        QAbstractButton* button =
            box->findChild<QAbstractButton*>(confirm ? "confirmAction" : "cancelAction");
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_TRUE(processEventsUntil([&] { return panel->openConfirmation() == nullptr; }));
    }

    // Members are destroyed in reverse order, the panel first and the fixture last. The services
    // given to the controller capture the fixture's address, so the fixture has to outlive it.
    testing::MCPWidgetFixture fixture;
    testing::FakeDesktop desktop;
    std::shared_ptr<MCPController> controller;
    std::unique_ptr<MCPSetupPanel> panel;
};

TEST_F(MCPSetupPanelWidget, ApplyFollowsThePortFieldAndReturnApplies) {
    auto* port = child<QLineEdit>(*panel, "port");
    EXPECT_EQ(port->text(), "18472");
    EXPECT_FALSE(shows("applyPort"));

    // Text that differs from the port in use is enough to bring up Apply, even when it is no
    // number. Validation waits until the user applies, and a refusal keeps what was typed.
    typeText(port, "http");
    EXPECT_TRUE(shows("applyPort"));
    pressKey(port, Qt::Key_Return);
    EXPECT_TRUE(shows("portError"));
    EXPECT_EQ(port->text(), "http");
    EXPECT_EQ(controller->policy().port, 18472);

    // The surrounding spaces are dropped: " 18473 " becomes port 18473, and the field is rewritten
    // without them.
    typeText(port, " 18473 ");
    child<QPushButton>(*panel, "applyPort")->click();
    EXPECT_EQ(controller->policy().port, 18473);
    EXPECT_EQ(port->text(), "18473");
    EXPECT_FALSE(shows("portError"));
    EXPECT_FALSE(shows("applyPort"));
    // No listener has reported the new port at this point, so the address shown follows the policy
    // and not a fresh listening phase.
    EXPECT_EQ(child<QLabel>(*panel, "endpoint")->text(), "http://127.0.0.1:18473/mcp");
}

TEST_F(MCPSetupPanelWidget, CancellingNetworkAccessLeavesEverythingAsItWas) {
    auto* network = child<QCheckBox>(*panel, "allowNetwork");
    const QString footer = child<QLabel>(*panel, "serverFootnote")->text();
    // Taken before the click, so a setting written and then put back would still show up, which
    // comparing policies alone would miss.
    const auto writes = fixture.settings->writeCount();

    network->click();
    // The click returns with the box still open, so the panel must not wait for the answer inside
    // its click handler.
    ASSERT_NE(panel->openConfirmation(), nullptr);
    EXPECT_EQ(panel->openConfirmation()->text(), "Allow connections from other devices?");
    answerConfirmation(false);

    EXPECT_FALSE(network->isChecked());
    // The policy's values are the port, whether a token is required, and whether the network is
    // allowed.
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, false, false}));
    EXPECT_EQ(fixture.settings->writeCount(), writes);
    EXPECT_FALSE(shows("networkWarning"));
    EXPECT_FALSE(child<SegmentedControl>(*panel, "targetPicker")->isVisibleTo(panel.get()));
    EXPECT_EQ(child<QLabel>(*panel, "serverFootnote")->text(), footer);
    EXPECT_TRUE(child<QCheckBox>(*panel, "requireToken")->isEnabled());
}

TEST_F(MCPSetupPanelWidget, ConfirmedNetworkAccessLocksTheTokenOnAndShowsTheOtherDeviceRows) {
    // The controller asks for the hosts through a callback into the fixture, so names set after it
    // was made still count.
    fixture.hosts = {"studio.local", "192.168.1.20"};
    child<QCheckBox>(*panel, "allowNetwork")->click();
    answerConfirmation(true);
    // A scripted listener never reports by itself, so the test has to announce that the server is
    // listening under the new access.
    fixture.report({MCPServerPhase::Listening{18472}});

    // One click on the network box changed both flags: false, false became true, true.
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, true, true}));
    auto* token = child<QCheckBox>(*panel, "requireToken");
    EXPECT_TRUE(token->isChecked());
    EXPECT_FALSE(token->isEnabled());
    EXPECT_TRUE(shows("networkWarning"));
    EXPECT_EQ(child<QLabel>(*panel, "serverFootnote")->text(),
              "The server runs only while Vantorel is open, accepts connections from other "
              "devices, and requires the access token.");
    // The endpoint labels share one object name, one label for each host, and are expected in the
    // order of the hosts list.
    QStringList endpoints;
    for (const QLabel* label : panel->findChildren<QLabel*>("networkEndpoint"))
        endpoints << label->text();
    EXPECT_EQ(endpoints,
              (QStringList{"http://studio.local:18472/mcp", "http://192.168.1.20:18472/mcp"}));
    testing::saveScreenshot(*panel, "settings-mcp-network");

    // Another Device: the snippet names the first network endpoint; turning
    // the network off brings the target back and keeps the token.
    auto* targets = child<SegmentedControl>(*panel, "targetPicker");
    ASSERT_NE(targets, nullptr);
    EXPECT_TRUE(targets->isVisibleTo(panel.get()));
    targets->setCurrentIndex(1);
    EXPECT_NE(panel->findChild<MCPConfigurationText*>()->text().indexOf("studio.local"), -1);
    child<QCheckBox>(*panel, "allowNetwork")->click();
    EXPECT_EQ(controller->policy(), (MCPAccessPolicy{18472, true, false}));
    EXPECT_EQ(panel->model().state().target, MCPController::Target::thisMac);
    EXPECT_TRUE(token->isChecked());
    EXPECT_TRUE(token->isEnabled());
    // Allowing the network asks first, while withdrawing it takes effect at once.
    EXPECT_EQ(panel->openConfirmation(), nullptr);
}

TEST_F(MCPSetupPanelWidget, TheSnippetStaysMaskedWhileTheClipboardHoldsTheToken) {
    child<QCheckBox>(*panel, "requireToken")->click();
    ASSERT_TRUE(controller->requiresToken());
    auto* copy = child<QPushButton>(*panel, "copyConfiguration");
    copy->click();

    // Once the keyring has answered on its own thread.
    ASSERT_TRUE(processEventsUntil([&] { return !desktop.clipboard->copies.empty(); }));
    // Exactly one copy: the click must not first put a version without the token on the clipboard.
    ASSERT_EQ(desktop.clipboard->copies.size(), 1u);
    ASSERT_TRUE(controller->token());
    const QString token = QString::fromStdString(controller->token()->rawValue());
    EXPECT_TRUE(desktop.clipboard->copies[0].secret);
    EXPECT_NE(QString::fromStdString(desktop.clipboard->lastText()).indexOf(token), -1);
    // Checked after the copy, when the controller holds a real token that could leak into a label.
    for (const QString& text : shownTexts(*panel))
        EXPECT_EQ(text.indexOf(token), -1) << text.toStdString();
    auto* snippet = panel->findChild<MCPConfigurationText*>();
    EXPECT_NE(snippet->text().indexOf(QString::fromStdString(MCPClientSetup::maskedToken())), -1);
    EXPECT_EQ(snippet->accessibleName(), "Configuration, with the access token hidden");
    EXPECT_TRUE(shows("tokenNote"));
    EXPECT_TRUE(shows("regenerateToken"));

    // The button's confirmation is temporary, so the second check waits for the label to change
    // back.
    EXPECT_EQ(copy->text(), "Copied");
    EXPECT_TRUE(processEventsUntil([&] { return copy->text() == "Copy Configuration"; }));
}

TEST_F(MCPSetupPanelWidget, ACopyWithoutATokenShowsTheRedLineAndTheFix) {
    child<QCheckBox>(*panel, "requireToken")->click();
    // From here both reading and writing the keyring throw, so a token can be neither fetched nor
    // stored.
    fixture.keyring->fails = true;
    child<QPushButton>(*panel, "copyConfiguration")->click();

    ASSERT_TRUE(processEventsUntil([&] { return shows("copyFailed"); }));
    EXPECT_TRUE(desktop.clipboard->copies.empty());
    EXPECT_EQ(child<QLabel>(*panel, "problemMessage")->text(), MCPController::tokenUnavailableText);
    EXPECT_EQ(child<QPushButton>(*panel, "problemButton")->text(), "Try Again");

    // The failure does not stick: the next copy asks the keyring again, and success removes the
    // red line.
    fixture.keyring->fails = false;
    child<QPushButton>(*panel, "copyConfiguration")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !desktop.clipboard->copies.empty(); }));
    EXPECT_EQ(desktop.clipboard->copies.size(), 1u);
    EXPECT_FALSE(shows("copyFailed"));
}

// Not built on the class above, whose SetUp makes and enables the controller before a test could
// replace its settings.
TEST(MCPSetupPanelSettingsLost, SaysWhyTheServerIsOffUntilTheUserTurnsItOn) {
    application();
    const testing::TemporaryDirectory folder;
    testing::MCPWidgetFixture fixture;
    // Has to come before make(), which picks the store. The file ends in the middle of a value, so
    // it cannot be parsed.
    fixture.loseSettings(folder.path());
    const auto controller = fixture.make();
    testing::FakeDesktop desktop;
    MCPSetupPanel panel(controller, desktop.clipboard, testing::pinnedLocale(),
                        testing::pinnedTiming());
    panel.resize(620, 900);

    auto* enabled = child<QCheckBox>(panel, "enableServer");
    auto* note = child<QLabel>(panel, "settingsLostNote");
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_TRUE(note->isVisibleTo(&panel));
    EXPECT_EQ(note->text(), MCPController::settingsLostText);
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    testing::saveScreenshot(panel, "settings-mcp-settings-lost");

    enabled->click();
    EXPECT_TRUE(controller->isEnabled());
    EXPECT_FALSE(note->isVisibleTo(&panel));
}

TEST_F(MCPSetupPanelWidget, WithItsSettingsReadTheServerNeedsNoExplanation) {
    EXPECT_FALSE(shows("settingsLostNote"));
}

// The nearby port is offered, and the configuration for the taken one is
// not, as the row says: agents set up for it stop reaching Vantorel.
TEST_F(MCPSetupPanelWidget, APortConflictOffersTheNearbyPortAndNotTheTakenOne) {
    // Set before the report, so that the bind check already refuses this port when a nearby one is
    // sought.
    fixture.takenPort = 18472;
    fixture.report({MCPServerPhase::PortInUse{18472}});
    ASSERT_TRUE(controller->suggestedPort());
    // Copied out, as the checks after the click still need the number whatever the controller
    // suggests by then.
    const std::uint16_t suggestion = *controller->suggestedPort();
    auto* fix = child<QPushButton>(*panel, "problemButton");
    EXPECT_EQ(fix->text().toStdString(), "Use Port " + std::to_string(suggestion));
    EXPECT_TRUE(child<QLabel>(*panel, "problemMessage")
                    ->text()
                    .contains("agents set up for port 18472 stop reaching Vantorel"));
    auto* copy = child<QPushButton>(*panel, "copyConfiguration");
    auto* configuration = panel->findChild<MCPConfigurationText*>();
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(configuration->isEnabled());
    testing::saveScreenshot(*panel, "settings-mcp-port-in-use");

    fix->click();
    EXPECT_EQ(controller->policy().port, suggestion);
    EXPECT_EQ(child<QLineEdit>(*panel, "port")->text().toStdString(), std::to_string(suggestion));
    // Copying is checked again once the new port is listening. The pointers taken earlier are
    // reused, so the panel has to update these widgets in place and not rebuild them.
    fixture.report({MCPServerPhase::Listening{suggestion}});
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(configuration->isEnabled());
    EXPECT_TRUE(configuration->text().contains(QString::number(suggestion)));
}

TEST_F(MCPSetupPanelWidget, LastRequestShowsOnceAToolWasCalled) {
    auto* lastRequest = child<QLabel>(*panel, "lastRequest");
    EXPECT_FALSE(lastRequest->isVisibleTo(panel.get()));
    // Called directly on the main thread, where the fixture's tool handler would post it after a
    // real call.
    controller->recordToolCall("list_scans");
    EXPECT_TRUE(lastRequest->isVisibleTo(panel.get()));
    EXPECT_TRUE(lastRequest->text().startsWith("list_scans, "))
        << lastRequest->text().toStdString();
    testing::saveScreenshot(*panel, "settings-mcp");
}

} // namespace
} // namespace vantorel
