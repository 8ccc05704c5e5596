#pragma once

// What screens are looked at in: the light and the dark palette, the main
// window's default, minimum and a large size, and the contrast of what a
// grab shows (as WCAG defines it), for marks, symbols and texts that must
// stand out from their ground.

#include <Tests/Vantorel/QtTesting.h>
#include <Vantorel/Kit/Theme.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string_view>

namespace vantorel::testing {

struct Look {
    const char* name; // "light" or "dark", for traces and file names
    QPalette palette;
    bool dark() const { return std::string_view(name) == "dark"; }
};

inline std::array<Look, 2> looks() {
    return {{{"light", Theme::lightPalette()}, {"dark", Theme::darkPalette()}}};
}

// Breeze Dark as Qt 6.4 reads it from a KDE desktop's kdeglobals, before
// the application mends it: the placeholder left in the light scheme's
// colour, white on a light blue selection.
inline QPalette breezeDarkPlatformPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(42, 46, 50));
    palette.setColor(QPalette::WindowText, QColor(252, 252, 252));
    palette.setColor(QPalette::Base, QColor(27, 30, 32));
    palette.setColor(QPalette::AlternateBase, QColor(35, 38, 41));
    palette.setColor(QPalette::Text, QColor(252, 252, 252));
    palette.setColor(QPalette::Button, QColor(49, 54, 59));
    palette.setColor(QPalette::ButtonText, QColor(252, 252, 252));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
    palette.setColor(QPalette::ToolTipBase, QColor(49, 54, 59));
    palette.setColor(QPalette::ToolTipText, QColor(252, 252, 252));
    palette.setColor(QPalette::Link, QColor(29, 153, 243));
    palette.setColor(QPalette::LinkVisited, QColor(155, 89, 182));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 0x80));
    return palette;
}

// The fixed looks and Breeze Dark as the application mends it.
inline std::array<Look, 3> looksWithBreezeDark() {
    const auto fixed = looks();
    return {{fixed[0], fixed[1], {"breeze-dark", Theme::legible(breezeDarkPlatformPalette())}}};
}

// The application's palette while it lives: widgets made meanwhile take it.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette)
        : m_saved(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(m_saved); }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    QPalette m_saved;
};

// Runs `body` once in each look, with the look's palette in force meanwhile.
template <typename Body>
void inEachLook(Body body) {
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.name);
        const PaletteScope palette(look.palette);
        body(look);
    }
}

// The main window's default size, its minimum and a large desktop's.
inline constexpr std::array<QSize, 3> windowSizes{{{1180, 760}, {860, 560}, {1600, 1000}}};

// "1180x760": a window size as traces and file names give it.
inline QString sizeName(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Resizes `window` to each of the window sizes and writes
// <name>-<look>-<width>x<height>.png; `before` runs after each resize.
template <typename Before>
void saveAtWindowSizes(QWidget& window, const QString& name, const Look& look, Before before) {
    for (const QSize& size : windowSizes) {
        window.resize(size);
        processEventsUntil([&] { return window.size() == size; }, 2000);
        QApplication::processEvents();
        before();
        saveScreenshot(
            window,
            QStringLiteral("%1-%2-%3").arg(name, QString::fromUtf8(look.name), sizeName(size)));
    }
}

inline void saveAtWindowSizes(QWidget& window, const QString& name, const Look& look) {
    saveAtWindowSizes(window, name, look, [] {});
}

// WCAG contrast of two opaque colours: 1 for equal, 21 for black on white.
inline double contrast(const QColor& one, const QColor& other) {
    return Theme::contrast(one, other);
}

// The pixels of `after` that stand out from the same pixel of `before` by
// at least `ratio`: what a change (a focus mark) added that can be seen.
inline int pixelsStandingOut(const QImage& before, const QImage& after, double ratio) {
    if (before.size() != after.size())
        return -1;
    int count = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= ratio)
                ++count;
    return count;
}

// How well the strongest ink inside `area` stands out from the pixel at
// `background`: symbols and large text want 3:1, body text 4.5:1.
inline double bestContrast(const QImage& image, const QRect& area, const QPoint& background) {
    const QColor behind = image.pixelColor(background);
    double best = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), behind));
    return best;
}

} // namespace vantorel::testing
