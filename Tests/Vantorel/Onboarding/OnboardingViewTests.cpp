// The onboarding on screen: the welcome's two roads, an address the model
// refuses shown in red, a first audit of a local site from Start to the
// connect step after the result, and an agent that connects before any
// website exists.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/SettingsModelFixture.h>
#include <Vantorel/Onboarding/MCPConnectStep.h>
#include <Vantorel/Onboarding/OnboardingView.h>
#include <Vantorel/Shell/ScanAddressForm.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    EXPECT_TRUE(pages->text().endsWith(" pages analyzed.")) << pages->text().toStdString();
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
    server.route("/", testing::Reply::html("<!DOCTYPE html><html><head><title>Home</title></head>"
                                           "<body><a href=\"/slow\">Slow</a></body></html>"));
    testing::Reply hanging;
    hanging.neverAnswer = true;
    server.route("/slow", hanging);
    inStep("scanHere")->click();
    auto* form = view->stepContent()->findChild<ScanAddressForm*>();
    form->addressField()->setText(QString::fromStdString(server.url("/")));
    emit form->addressField()->textEdited(form->addressField()->text());
    inStep("startAudit")->click();
    ASSERT_TRUE(processEventsUntil([&] { return server.requestCount("/slow") > 0; }, 30000))
        << model->lastError().value_or("");

    inStep("stopScanButton")->click();
    ASSERT_TRUE(processEventsUntil(
        [&] { return std::holds_alternative<Step::Complete>(view->rules().flow().step.value); },
        30000));
    auto* title = inStep<QLabel>("resultTitle");
    ASSERT_NE(title, nullptr) << "the stopped audit did not show its partial result";
    EXPECT_EQ(title->text(), QStringLiteral("Your website audit was stopped"));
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
