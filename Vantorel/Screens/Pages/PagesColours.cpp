/*
 * Turns text roles and severities into colours that suit the palette's light or dark look.
 * Severities critical and warning go through the red and orange text roles, so a change to those
 * roles changes them too.
 */
#include <Vantorel/Screens/Pages/PagesColours.h>

namespace vantorel {

namespace {

// Qt 6.4 has no colour-scheme query; a dark window means a dark scheme.
bool isDark(const QPalette& palette) {
    // A window of grey 30 has lightness 0.12 and counts as dark, one of grey 240 has 0.94 and
    // counts as light; exactly 0.5 is light.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor pick(const QPalette& palette, QColor light, QColor dark) {
    return isDark(palette) ? dark : light;
}

} // namespace

QColor pagesTextColour(CellTextRole role, const QPalette& palette) {
    switch (role) {
    case CellTextRole::primary:
        return palette.color(QPalette::Text);
    case CellTextRole::secondary: {
        QColor colour = palette.color(QPalette::Text);
        colour.setAlphaF(0.55f);
        return colour;
    }
    case CellTextRole::orange:
        return pick(palette, QColor(0xD9, 0x6C, 0x00), QColor(0xFF, 0x9F, 0x0A));
    case CellTextRole::red:
        return pick(palette, QColor(0xD7, 0x00, 0x15), QColor(0xFF, 0x45, 0x3A));
    }
    // Reached only by a value outside the listed roles.
    return palette.color(QPalette::Text);
}

QColor pagesSeverityColour(Severity severity, const QPalette& palette) {
    switch (severity) {
    case Severity::critical:
        return pagesTextColour(CellTextRole::red, palette);
    case Severity::high:
        return pick(palette, QColor(0xD3, 0x0F, 0x45), QColor(0xFF, 0x37, 0x5F));
    case Severity::warning:
        return pagesTextColour(CellTextRole::orange, palette);
    case Severity::info:
        return pick(palette, QColor(0x00, 0x40, 0xDD), QColor(0x40, 0x9C, 0xFF));
    }
    return palette.color(QPalette::Text);
}

} // namespace vantorel
