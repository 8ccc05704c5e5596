// The onboarding on screen: the welcome's two roads, an address the model
// refuses shown in red, a first audit of a local site from Start to the
// connect step after the result, and an agent that connects before any
// website exists.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/LookTesting.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/SettingsModelFixture.h>
#include <Vantorel/Onboarding/MCPConnectStep.h>
#include <Vantorel/Onboarding/OnboardingView.h>
#include <Vantorel/Shell/ScanAddressForm.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Step = OnboardingFlow::Step;
using testing::application;
using testing::processEventsUntil;

class OnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        model = fixture.make();
        view = std::make_unique<OnboardingView>(desktop.services(model));
        view->resize(860, 700);
    }

    template <typename T = QPushButton>
    T* inStep(const char* name) {
        // The step's content is rebuilt on every change: look it up afresh.
        processEventsUntil([&] { return view->stepContent() != nullptr; }, 1000);
        T* found = view->stepContent()->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Starts the first audit of a site whose `hangingPath` never answers (a
    // page the home page links to, or robots.txt, before any page), and
    // waits until the scan has asked for it.
    void startAuditThatHangs(testing::LocalHTTPServer& server,
                             const std::string& hangingPath = "/slow") {
        server.route("/",
                     testing::Reply::html("<!DOCTYPE html><html><head><title>Home</title></head>"
                                          "<body><a href=\"/slow\">Slow</a></body></html>"));
        testing::Reply hanging;
        hanging.neverAnswer = true;
        server.route(hangingPath, hanging);
        inStep("scanHere")->click();
        auto* form = view->stepContent()->findChild<ScanAddressForm*>();
        form->addressField()->setText(QString::fromStdString(server.url("/")));
        emit form->addressField()->textEdited(form->addressField()->text());
        inStep("startAudit")->click();
        // robots.txt may be asked for before the audit step shows.
        ASSERT_TRUE(processEventsUntil(
            [&] {
                return server.requestCount(hangingPath) > 0 &&
                       std::holds_alternative<Step::Audit>(view->rules().flow().step.value);
            },
            30000))
            << model->lastError().value_or("");
    }

    testing::SettingsModelFixture fixture;
    testing::FakeDesktop desktop;
    std::shared_ptr<AppModel> model;
    std::unique_ptr<OnboardingView> view;
};

TEST_F(OnboardingViewTest, AnAddressTheModelRefusesShowsItsMessageInRed) {
    testing::saveScreenshot(*view, "onboarding-welcome");
    EXPECT_EQ(inStep<QLabel>("welcomeText")->text().indexOf(MCPController::settingsLostText), -1);
    inStep("scanHere")->click();
    EXPECT_EQ(view->rules().flow().step, (Step{Step::AddWebsite{}}));
    EXPECT_NE(inStep("connectInstead"), nullptr);
    auto* start = inStep("startAudit");
    EXPECT_FALSE(start->isEnabled());

    auto* form = view->stepContent()->findChild<ScanAddressForm*>();
    ASSERT_NE(form, nullptr);
    form->addressField()->setText("ftp://example.com");
    emit form->addressField()->textEdited(form->addressField()->text());
    ASSERT_TRUE(start->isEnabled());
    start->click();
    ASSERT_TRUE(processEventsUntil([&] { return model->lastError().has_value(); }));
    auto* error = inStep<QWidget>("startError");
    EXPECT_TRUE(error->isVisibleTo(view.get()));
    EXPECT_EQ(view->rules().flow().step, (Step{Step::AddWebsite{}}));
    testing::saveScreenshot(*view, "onboarding-add-website-error");
}

TEST(OnboardingSettingsLost, TheWelcomeSaysWhyTheServerIsOff) {
    application();
    const testing::TemporaryDirectory folder;
    testing::SettingsModelFixture fixture;
    fixture.mcp.loseSettings(folder.path());
    const auto model = fixture.make();
    testing::FakeDesktop desktop;
    OnboardingView view(desktop.services(model));
    view.resize(860, 700);
    ASSERT_TRUE(processEventsUntil([&] { return view.stepContent() != nullptr; }, 1000));
    const auto* text = view.stepContent()->findChild<QLabel*>("welcomeText");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().indexOf(MCPController::settingsLostText), -1);
    EXPECT_FALSE(model->mcp()->isEnabled());
    testing::saveScreenshot(view, "onboarding-welcome-settings-lost");
}

TEST_F(OnboardingViewTest, ReturnWithNothingFocusedConnectsAndTheAddressTakesWhatIsTyped) {
    // As in the main window, which was activated while it showed the spinner.
    ASSERT_TRUE(testing::showWithNothingFocused(*view));
    // The welcome's default button answers Return before any Tab or click.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(view->rules().flow().step, (Step{Step::ConnectAgent{}}));

    inStep("skip")->click();
    ASSERT_EQ(view->rules().flow().step, (Step{Step::AddWebsite{}}));
    auto* form = view->stepContent()->findChild<ScanAddressForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->addressField()->hasFocus());
    // Typed at once, without a click into the field first.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("example.com"));
    EXPECT_EQ(form->addressField()->text(), QStringLiteral("example.com"));
    EXPECT_EQ(view->rules().address(), "example.com");
}

TEST(OnboardingLooks, TheWelcomesDefaultButtonShowsItsFocusMark) {
    application();
    testing::inEachLook([&](const testing::Look& look) {
        testing::SettingsModelFixture fixture;
        testing::FakeDesktop desktop;
        OnboardingView view(desktop.services(fixture.make()));
        view.resize(testing::windowSizes[0]);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        auto* connect = view.stepContent()->findChild<QPushButton*>("connectAgent");
        ASSERT_NE(connect, nullptr);
        connect->clearFocus();
        const QImage before = connect->grab().toImage();
        connect->setFocus(Qt::TabFocusReason);
        EXPECT_GE(testing::pixelsStandingOut(before, connect->grab().toImage(), 3.0),
                  connect->width() + connect->height());
        testing::saveAtWindowSizes(view, "onboarding-welcome-focus", look);
    });
}

// The welcome and the first website's step show a scroll bar only where
// they do not fit the window, never an empty one.
TEST(OnboardingLooks, AStepShowsAScrollBarOnlyWhereItDoesNotFit) {
    application();
    testing::inEachLook([&](const testing::Look& look) {
        testing::SettingsModelFixture fixture;
        testing::FakeDesktop desktop;
        OnboardingView view(desktop.services(fixture.make()));
        view.show();
        const auto fitsOrScrolls = [&](const char* step) {
            for (const QSize& size : testing::windowSizes) {
                SCOPED_TRACE(std::string(step) + " " + testing::sizeName(size).toStdString());
                view.resize(size);
                processEventsUntil([&] { return view.size() == size; }, 2000);
                QApplication::processEvents();
                const QScrollBar& bar = *view.verticalScrollBar();
                EXPECT_EQ(bar.isVisible(), bar.maximum() > 0);
                if (size == testing::windowSizes[0]) {
                    EXPECT_FALSE(bar.isVisible());
                }
            }
        };
        fitsOrScrolls("welcome");
        testing::saveAtWindowSizes(view, "onboarding-welcome", look);
        view.stepContent()->findChild<QPushButton*>("scanHere")->click();
        processEventsUntil([&] { return view.stepContent() != nullptr; }, 1000);
        fitsOrScrolls("first website");
        testing::saveAtWindowSizes(view, "onboarding-add-website", look);
    });
}

TEST_F(OnboardingViewTest, AFirstAuditEndsOnTheConnectStepAndThenTheResults) {
    testing::LocalHTTPServer server;
    server.route("/", testing::Reply::html("<!DOCTYPE html><html><head><title>Home</title></head>"
                                           "<body><h1>Home</h1></body></html>"));
    inStep("scanHere")->click();
    model->setLastError(std::nullopt);
    auto* form = view->stepContent()->findChild<ScanAddressForm*>();
    form->addressField()->setText(QString::fromStdString(server.url("/")));
    emit form->addressField()->textEdited(form->addressField()->text());
    inStep("startAudit")->click();

    ASSERT_TRUE(processEventsUntil(
        [&] { return std::holds_alternative<Step::Complete>(view->rules().flow().step.value); },
        30000))
        << model->lastError().value_or("");
    auto* pages = inStep<QLabel>("pagesAnalyzed");
    ASSERT_NE(pages, nullptr) << "the audit did not show its result";
    EXPECT_EQ(pages->text(), "1 page analyzed.");
    testing::saveScreenshot(*view, "onboarding-result");

    // A start-here card when the page has findings, else the plain button.
    QPushButton* explore = nullptr;
    for (QPushButton* button : view->stepContent()->findChildren<QPushButton*>()) {
        if (button->text() == "Explore Issues")
            explore = button;
    }
    ASSERT_NE(explore, nullptr);
    explore->click();
    ASSERT_TRUE(processEventsUntil([&] { return view->stepContent() != nullptr; }));
    auto* step = qobject_cast<MCPConnectStep*>(view->stepContent());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->findChild<QLabel*>("title")->text(), "Let your AI agent fix these issues");
    EXPECT_EQ(step->site().toStdString(), server.url("/"));
    step->findChild<QPushButton*>("skip")->click();
    ASSERT_TRUE(processEventsUntil([&] { return model->onboardingComplete(); }));
    EXPECT_TRUE(model->selectedProjectID().has_value());
}

TEST_F(OnboardingViewTest, AStoppedFirstAuditSaysItWasStopped) {
    testing::LocalHTTPServer server;
    startAuditThatHangs(server);
    ASSERT_FALSE(HasFatalFailure());

    inStep("stopScanButton")->click();
    ASSERT_TRUE(processEventsUntil(
        [&] { return std::holds_alternative<Step::Complete>(view->rules().flow().step.value); },
        30000));
    auto* title = inStep<QLabel>("resultTitle");
    ASSERT_NE(title, nullptr) << "the stopped audit did not show its partial result";
    EXPECT_EQ(title->text(), QStringLiteral("Your website audit was stopped"));
}

// Stopped before any page: the result says the audit read nothing, where a
// finished audit without findings would say "Nice work".
TEST_F(OnboardingViewTest, AFirstAuditStoppedBeforeAnyPageSaysItReadNothing) {
    testing::LocalHTTPServer server;
    startAuditThatHangs(server, "/robots.txt");
    ASSERT_FALSE(HasFatalFailure());

    inStep("stopScanButton")->click();
    ASSERT_TRUE(processEventsUntil(
        [&] { return std::holds_alternative<Step::Complete>(view->rules().flow().step.value); },
        30000));
    auto* outcome = inStep<QLabel>("auditOutcome");
    ASSERT_NE(outcome, nullptr) << "the stopped audit did not show its outcome";
    EXPECT_EQ(outcome->text(),
              QStringLiteral("The scan was stopped before any page was analyzed, so it says "
                             "nothing about the site's issues. Scan again to audit the site."));
    EXPECT_NE(inStep<QPushButton>("exploreIssues"), nullptr);
}

TEST_F(OnboardingViewTest, QuittingDuringTheFirstAuditLeavesNothingHoldingItsScan) {
    testing::LocalHTTPServer server;
    startAuditThatHangs(server);
    ASSERT_FALSE(HasFatalFailure());
    // The scan's start reaches the flow through the main thread.
    ASSERT_TRUE(processEventsUntil(
        [&] { return std::holds_alternative<Step::Audit>(view->rules().flow().step.value); }));

    // As the application's end: the window, then the model. The engine must
    // go with the model, so that it stops the scan and saves what it has.
    const std::weak_ptr<ScanEngine> engine = model->sharedEngine();
    view.reset();
    model.reset();
    const std::shared_ptr<ScanEngine> kept = engine.lock();
    EXPECT_EQ(kept, nullptr) << "the audit's wait kept the engine and its scan running";
    if (kept) {
        for (const std::string& scanID : kept->runningScanIDs())
            kept->cancel(scanID);
    }
}

TEST_F(OnboardingViewTest, AnAgentThatConnectsBeforeAnyWebsiteFinishesOnTheOverview) {
    model->setSection(AppModel::Section::history);
    inStep("connectAgent")->click();
    ASSERT_NE(qobject_cast<MCPConnectStep*>(view->stepContent()), nullptr);
    fixture.mcp.report({MCPServerPhase::Listening{18472}});
    testing::saveScreenshot(*view, "onboarding-connect");
    fixture.controller->recordToolCall("list_scans");
    ASSERT_TRUE(processEventsUntil([&] { return model->onboardingComplete(); }, 3000));
    EXPECT_EQ(model->selectedProjectID(), std::nullopt);
    EXPECT_EQ(model->section(), AppModel::Section::overview);
}

} // namespace
} // namespace vantorel
