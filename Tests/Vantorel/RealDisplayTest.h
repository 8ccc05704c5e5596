#pragma once

// The fixture of widget tests whose outcome depends on a real X server with
// a window manager: which widget an activated window focuses, where a key
// press goes, what Return does. Offscreen, where the suite runs, none of
// that is as a user meets it. A test suite on this fixture starts Xvfb on a
// display it finds free, with a window manager managing it (openbox, or the
// one a suite's own SetUpTestSuite names), once for the tests of the suite
// that this run includes; runs this binary there on the xcb platform for
// just those tests; and each test then reports its own result from that
// run. Each test begins with
//
//     if (reportedFromRealDisplay())
//         return;
//
// and what follows runs on the real display. Started with
// QT_QPA_PLATFORM=xcb (on a desktop, say), the tests run where they are.

#include <QString>
#include <gtest/gtest.h>

namespace vantorel::testing {

// Window managers of Debian that move the focus each in its own way when a
// window closes: openbox gives it to the closed window's parent; xfwm4
// (Xfce's), when a dialog over a sheet closes, to the window below the
// sheet, and it focuses a window only at a time no earlier than its own
// last focus change.
enum class WindowManager { openbox, xfwm4 };

class RealDisplayTest : public ::testing::Test {
public:
    // Under openbox.
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    // For a suite under another window manager, whose own SetUpTestSuite
    // calls it.
    static void setUpTestSuiteUnder(WindowManager manager);
    // Offscreen: this test's result on the real display, failed here when
    // it failed there; gives true. On the real display: false.
    static bool reportedFromRealDisplay();
};

// A key as the X server delivers it, through the xcb platform, to the
// window that has the input focus ("Menu", "shift+F10"; xdotool's names).
// Only on the real display.
void pressOnDisplay(const QString& keys);

} // namespace vantorel::testing
