// Which page the main window shows, and when the model's message is raised.

#include <VantorelModel/Screens/MainWindowState.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Page = MainWindowState::Page;

// While the first argument is false the second has no effect: both of its values give the spinner.
// Once the first is true, the second alone chooses between onboarding and the main page.
TEST(MainWindowState, ShowsTheSpinnerUntilTheLaunchReturned) {
    EXPECT_EQ(MainWindowState::page(false, false), Page::spinner);
    EXPECT_EQ(MainWindowState::page(false, true), Page::spinner);
    EXPECT_EQ(MainWindowState::page(true, false), Page::onboarding);
    EXPECT_EQ(MainWindowState::page(true, true), Page::main);
}

TEST(MainWindowState, TheAlertWaitsWhileTheSheetOrOnboardingShowsTheMessage) {
    struct Case {
        std::optional<std::string> message;
        bool sheet;
        bool onboarding;
        bool alert;
    };
    // Each row gives message, sheet, onboarding and the expected alert. The last row fixes that
    // presence counts, not text: an empty message that is set still raises the alert, while
    // nullopt does not.
    const std::vector<Case> cases{
        {std::nullopt, false, false, false},
        {"Failed", false, false, true},
        {"Failed", true, false, false},
        {"Failed", false, true, false},
        {"", false, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.message.value_or("(none)") << " sheet " << row.sheet
                                        << " onboarding " << row.onboarding);
        EXPECT_EQ(MainWindowState::presentsAlert(row.message, row.sheet, row.onboarding),
                  row.alert);
    }
}

} // namespace
} // namespace vantorel
