#pragma once

// The one QApplication of the widget tests (offscreen), and a wait that
// runs its event loop until something happened.

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

namespace vantorel::testing {

// Made on first use and never destroyed: a QApplication torn down among
// the process's static objects would outlive the Qt state it needs.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "VantorelAppTests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Processes events until `done` holds or the limit ran out.
inline bool processEventsUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace vantorel::testing
