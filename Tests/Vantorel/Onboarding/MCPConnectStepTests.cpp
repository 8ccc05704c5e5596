// The connect step on screen: the server switched on, the first tool call
// after the step was shown showing "Continue" and moving on by itself, a
// connection lost before that cancelling the advance, the client picker,
// the site field and the copy button's states.

#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/MCPWidgetFixture.h>
#include <Vantorel/Kit/SegmentedControl.h>
#include <Vantorel/Onboarding/MCPConnectStep.h>
#include <Vantorel/Settings/MCPConfigurationText.h>
#include <VantorelMCP/Setup/MCPClientSetup.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::application;
using testing::processEventsUntil;

class MCPConnectStepWidget : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        controller = fixture.make();
    }

    std::unique_ptr<MCPConnectStep> makeStep(bool afterAudit = false) {
        auto step = std::make_unique<MCPConnectStep>(controller, desktop.clipboard,
                                                     testing::pinnedTiming(), afterAudit);
        QObject::connect(step.get(), &MCPConnectStep::agentConnected, [this] { ++advances; });
        QObject::connect(step.get(), &MCPConnectStep::skipped, [this] { ++skips; });
        step->resize(600, 900);
        return step;
    }

    template <typename T>
    static T* child(const QWidget& parent, const char* name) {
        T* found = parent.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Runs the event loop for a while, past the test's advance delay.
    static void settle(int milliseconds = 200) {
        QElapsedTimer timer;
        timer.start();
        processEventsUntil([&] { return timer.elapsed() > milliseconds; });
    }

    testing::MCPWidgetFixture fixture;
    testing::FakeDesktop desktop;
    std::shared_ptr<MCPController> controller;
    int advances = 0;
    int skips = 0;
};

TEST_F(MCPConnectStepWidget, TheFirstCallAfterTheStepConnectsAndMovesOn) {
    controller->setEnabled(true);
    fixture.report({MCPServerPhase::Listening{18472}});
    controller->recordToolCall("list_scans");

    const auto step = makeStep();
    EXPECT_EQ(child<QLabel>(*step, "statusTitle")->text(), "Waiting for your agent\u2026");
    EXPECT_FALSE(child<QPushButton>(*step, "continue")->isVisibleTo(step.get()));
    testing::saveScreenshot(*step, "onboarding-connect-waiting");
    settle();
    EXPECT_EQ(advances, 0);

    controller->recordToolCall("scan_website");
    EXPECT_EQ(child<QLabel>(*step, "statusTitle")->text(), "Connected: scan_website called");
    EXPECT_TRUE(child<QPushButton>(*step, "continue")->isVisibleTo(step.get()));
    EXPECT_FALSE(child<QPushButton>(*step, "copyConfiguration")->property("prominent").toBool());
    testing::saveScreenshot(*step, "onboarding-connect-connected");
    EXPECT_TRUE(processEventsUntil([&] { return advances == 1; }, 2000));
    settle();
    EXPECT_EQ(advances, 1);
}

TEST_F(MCPConnectStepWidget, ReturnWithNothingFocusedPressesTheDefaultButton) {
    controller->setEnabled(true);
    fixture.report({MCPServerPhase::Listening{18472}});
    const auto step = makeStep();
    ASSERT_TRUE(testing::showWithNothingFocused(*step));

    // Waiting: the copy is the default.
    QTest::keyClick(step.get(), Qt::Key_Return);
    ASSERT_EQ(desktop.clipboard->copies.size(), 1u);
    EXPECT_EQ(advances, 0);
    // Connected: Continue takes over.
    controller->recordToolCall("list_scans");
    QTest::keyClick(step.get(), Qt::Key_Return);
    EXPECT_EQ(advances, 1);
    EXPECT_EQ(desktop.clipboard->copies.size(), 1u);
}

TEST_F(MCPConnectStepWidget, ALostConnectionCancelsTheAdvance) {
    const auto step = makeStep();
    EXPECT_TRUE(controller->isEnabled());
    fixture.report({MCPServerPhase::Listening{18472}});
    controller->recordToolCall("list_scans");
    ASSERT_TRUE(step->model().isConnected());
    controller->setEnabled(false);
    EXPECT_EQ(child<QLabel>(*step, "statusTitle")->text(), "MCP server is off");
    settle();
    EXPECT_EQ(advances, 0);

    child<QPushButton>(*step, "skip")->click();
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(child<QPushButton>(*step, "skip")->text(), "Skip and Scan in Vantorel");
}

TEST_F(MCPConnectStepWidget, TheClientAndTheSiteChangeWhatTheStepShows) {
    const auto step = makeStep(true);
    EXPECT_EQ(child<QLabel>(*step, "title")->text(), "Let your AI agent fix these issues");
    EXPECT_EQ(child<QPushButton>(*step, "skip")->text(), "Skip for Now");
    auto* copy = child<QPushButton>(*step, "copyConfiguration");
    EXPECT_EQ(copy->text(), "Copy Command");

    child<SegmentedControl>(*step, "clientPicker")->setCurrentIndex(1);
    EXPECT_EQ(copy->text(), "Copy Configuration");
    EXPECT_EQ(child<QLabel>(*step, "instruction")->text(),
              "Add this to ~/.codex/config.toml, then start a new Codex session.");
    EXPECT_EQ(child<QLabel>(*step, "verificationHint")->text(),
              "In Codex, /mcp lists vantorel and its tools.");
    EXPECT_TRUE(
        step->findChild<MCPConfigurationText*>()->text().startsWith("[mcp_servers.vantorel]"));

    QString edited;
    QObject::connect(step.get(), &MCPConnectStep::siteEdited,
                     [&](const QString& site) { edited = site; });
    auto* site = child<QLineEdit>(*step, "site");
    site->setText("example.com");
    emit site->textEdited(site->text());
    EXPECT_EQ(edited, "example.com");
    EXPECT_EQ(child<QLabel>(*step, "testPrompt")->text().toStdString(),
              MCPClientSetup::testPrompt("example.com"));
    // The onboarding's address, changed there, reaches the prompt too.
    step->setSite("localhost:8080");
    EXPECT_EQ(child<QLabel>(*step, "testPrompt")->text().toStdString(),
              MCPClientSetup::testPrompt("localhost:8080"));
}

TEST_F(MCPConnectStepWidget, TheTokenStaysHiddenAndAKeyringFailureDisablesTheCopy) {
    controller->setRequireAuth(true);
    {
        const auto step = makeStep();
        EXPECT_TRUE(child<QLabel>(*step, "tokenNote")->isVisibleTo(step.get()));
        child<QPushButton>(*step, "copyConfiguration")->click();
        ASSERT_TRUE(processEventsUntil([&] { return !desktop.clipboard->copies.empty(); }));
        ASSERT_EQ(desktop.clipboard->copies.size(), 1u);
        EXPECT_TRUE(desktop.clipboard->copies[0].secret);
        const QString token = QString::fromStdString(controller->token()->rawValue());
        const QString shown = step->findChild<MCPConfigurationText*>()->text();
        EXPECT_EQ(shown.indexOf(token), -1);
        EXPECT_NE(shown.indexOf(QString::fromStdString(MCPClientSetup::maskedToken())), -1);
    }

    // A fresh start with the keyring locked: the token error holds the copy back.
    auto fresh = testing::MCPWidgetFixture{};
    fresh.keyring->fails = true;
    auto locked = fresh.make();
    locked->setRequireAuth(true);
    MCPConnectStep step(locked, desktop.clipboard, testing::pinnedTiming(), false);
    step.resize(600, 900);
    auto* copy = child<QPushButton>(step, "copyConfiguration");
    // Until the keyring's answer reaches the main thread, the step says what it waits for.
    EXPECT_EQ(child<QLabel>(step, "statusTitle")->text(), "Waiting for the keyring\u2026");
    testing::saveScreenshot(step, "onboarding-connect-waiting-for-keyring");
    ASSERT_TRUE(processEventsUntil([&] { return !copy->isEnabled(); }));
    EXPECT_EQ(child<QLabel>(step, "statusTitle")->text(), "The access token is unavailable");
    EXPECT_EQ(child<QPushButton>(step, "problemButton")->text(), "Try Again");
    testing::saveScreenshot(step, "onboarding-connect-token-unavailable");
}

// A port another app holds: the status says so once, its fix is offered
// beside it, and no command for that port is offered to copy until
// Vantorel listens on the port the fix moved it to.
TEST_F(MCPConnectStepWidget, APortConflictIsSaidOnceAndItsPortIsNotOffered) {
    const auto step = makeStep(true);
    fixture.takenPort = 18472;
    fixture.report({MCPServerPhase::PortInUse{18472}});
    ASSERT_TRUE(controller->suggestedPort());
    const std::uint16_t suggestion = *controller->suggestedPort();
    EXPECT_EQ(child<QLabel>(*step, "statusTitle")->text(), "Port 18472 is in use");
    EXPECT_TRUE(child<QLabel>(*step, "statusDetail")->text().startsWith("Another app is using"));
    const QString mentions = QStringLiteral("Another app is using port 18472");
    int saying = 0;
    for (const QLabel* label : step->findChildren<QLabel*>())
        if (label->isVisibleTo(step.get()) && label->text().contains(mentions))
            ++saying;
    EXPECT_EQ(saying, 1);
    auto* fix = child<QPushButton>(*step, "problemButton");
    EXPECT_TRUE(fix->isVisibleTo(step.get()));
    EXPECT_EQ(fix->text().toStdString(), "Use Port " + std::to_string(suggestion));
    auto* copy = child<QPushButton>(*step, "copyConfiguration");
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(step->findChild<MCPConfigurationText*>()->isEnabled());
    testing::saveScreenshot(*step, "onboarding-connect-port-in-use");

    fix->click();
    fixture.report({MCPServerPhase::Listening{suggestion}});
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(step->findChild<MCPConfigurationText*>()->isEnabled());
    EXPECT_TRUE(
        step->findChild<MCPConfigurationText*>()->text().contains(QString::number(suggestion)));
}

} // namespace
} // namespace vantorel
