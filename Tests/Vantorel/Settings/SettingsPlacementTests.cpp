// Where the settings window opens, on a real X server with a window
// manager, which places a window the application leaves unplaced: over the
// main window, on its screen, and whole within the screen, wherever the
// main window stands.

#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/RealDisplayTest.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <Tests/Vantorel/Settings/SettingsModelFixture.h>
#include <Vantorel/AppMenus.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Settings/SettingsWindow.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace vantorel {
namespace {

using testing::processEventsUntil;

class SettingsPlacement : public testing::RealDisplayTest {};

std::string text(const QRect& rect) {
    std::ostringstream out;
    out << rect.width() << "x" << rect.height() << " at " << rect.x() << "," << rect.y();
    return out.str();
}

TEST_F(SettingsPlacement, TheSettingsWindowOpensOverTheMainWindowWholeOnItsScreen) {
    if (reportedFromRealDisplay())
        return;
    testing::application();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    struct Place {
        const char* name;
        QPoint mainWindowAt;
        // The settings window's middle on the main window's: with room around it.
        bool centred;
    };
    const Place places[] = {
        {"in the middle of the screen", free.center() - QPoint(500, 320), true},
        {"at the screen's top left", free.topLeft(), true},
        // Dragged partly below the screen: centred on it, the settings
        // window would hang off the bottom.
        {"partly below the screen's right", free.bottomRight() - QPoint(870, 570), false},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        [&] {
            testing::SettingsModelFixture fixture;
            testing::FakeDesktop desktop;
            std::shared_ptr<AppModel> model = fixture.make();
            model->setOnboardingComplete(true);
            MainWindow window(desktop.services(model));
            window.resize(1000, 640);
            window.move(place.mainWindowAt);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));

            window.menus()->settingsAction()->trigger();
            SettingsWindow* settings = SettingsWindow::current();
            ASSERT_NE(settings, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(settings, 30000));
            // Framed and placed by the window manager by now.
            processEventsUntil([&] { return settings->frameGeometry() != settings->geometry(); },
                               2000);
            const QRect main = window.frameGeometry();
            const QRect shown = settings->frameGeometry();
            SCOPED_TRACE("the main window " + text(main) + ", the settings window " + text(shown));
            EXPECT_EQ(settings->screen(), window.screen());
            EXPECT_TRUE(free.contains(shown)) << "not whole on the screen " << text(free);
            EXPECT_TRUE(main.contains(shown.center())) << "not over the main window";
            if (place.centred) {
                const QPoint off = shown.center() - main.center();
                EXPECT_LE(off.manhattanLength(), 40) << "not over the main window's middle";
            }
            delete settings;
        }();
    }
}

} // namespace
} // namespace vantorel
