#pragma once

// The one QApplication of the widget tests, made offscreen with everything
// that changes how a widget looks pinned (style, font, palette, locale), a
// wait that runs its event loop until something happened, and screenshots
// for review.

#include <Vantorel/Kit/LegibleStyle.h>
#include <Vantorel/Kit/Theme.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontInfo>
#include <QLayout>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Failures name texts as text, not as a list of UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vantorel::testing {

inline QPalette& platformPaletteSlot() {
    static QPalette palette;
    return palette;
}

// Made on first use and never destroyed: a QApplication torn down among
// the process's static objects would outlive the Qt state it needs.
inline QApplication& application() {
    static QApplication* instance = [] {
        // The platform is read when the application is made, so it is set
        // first: offscreen, unless a run under a real X server asks for xcb.
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "1");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // Qt warns without one; it must belong to us alone.
            static char folder[] = "/tmp/vantorel-tests-runtime-XXXXXX";
            if (mkdtemp(folder))
                qputenv("XDG_RUNTIME_DIR", folder);
        }
        static int argc = 1;
        static char name[] = "VantorelAppTests";
        static char* argv[] = {name, nullptr};
        auto* app = new QApplication(argc, argv);
        // QApplication takes the locale from the environment; C libraries read numbers in C.
        std::setlocale(LC_NUMERIC, "C");
        platformPaletteSlot() = QApplication::palette();
        QApplication::setStyle(QStringLiteral("Fusion"));
        // As the application does it.
        LegibleStyle::install();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        // Sizes and screenshots depend on it (fonts-dejavu-core, scripts/bootstrap).
        if (QFontInfo(QApplication::font()).family() != QStringLiteral("DejaVu Sans"))
            ADD_FAILURE() << "the font DejaVu Sans is not installed";
        QApplication::setPalette(Theme::lightPalette());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return app;
    }();
    return *instance;
}

// The palette the platform gave the application before the tests pinned
// theirs: offscreen, Qt's own; under xcb, the desktop's (a KDE scheme read
// from kdeglobals, say). Not yet mended.
inline QPalette platformPalette() {
    application();
    return platformPaletteSlot();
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

// Where screenshots go: $VANTOREL_SCREENSHOT_DIR, else the build folder's
// "screenshots".
// Whether a pixel read from a grab shows `expected`, within a small tolerance:
// styles shade selections and segments a little, so the exact palette colour
// is not always what is drawn.
inline bool drawnAs(const QColor& drawn, const QColor& expected, int tolerance = 60) {
    return std::abs(drawn.red() - expected.red()) + std::abs(drawn.green() - expected.green()) +
               std::abs(drawn.blue() - expected.blue()) <
           tolerance;
}

inline QString screenshotFolder() {
    const QString fromEnvironment = qEnvironmentVariable("VANTOREL_SCREENSHOT_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(VANTOREL_SCREENSHOT_DIR);
}

// Writes the widget as <folder>/<name>.png for a person to look at; returns the path.
inline QString saveScreenshot(QWidget& widget, const QString& name) {
    widget.ensurePolished();
    if (!widget.isVisible() && widget.layout()) {
        widget.layout()->activate();
        if (widget.size().isEmpty())
            widget.adjustSize();
    }
    const QString folder = screenshotFolder();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget.grab().save(path, "PNG"))
        ADD_FAILURE() << "could not write " << path.toStdString();
    return path;
}

// Shows `window` and waits for it to be active, then leaves nothing in it
// focused, as in a window whose content came after it was activated.
inline bool showWithNothingFocused(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    if (QWidget* focused = window.focusWidget())
        focused->clearFocus();
    return window.focusWidget() == nullptr;
}

} // namespace vantorel::testing
