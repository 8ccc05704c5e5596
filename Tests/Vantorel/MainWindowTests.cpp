#include <Vantorel/MainWindow.h>

#include <QApplication>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(MainWindow, OpensWithTheApplicationTitle) {
    int argc = 1;
    char name[] = "VantorelAppTests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace vantorel
