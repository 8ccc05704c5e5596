#pragma once

// The screens' look in one place: text styles relative to the application
// font, the system colours for light and dark palettes, the secondary and
// tertiary text colours, the secondary background fill and the button
// styles. Colours follow the palette they are asked for, so a widget that
// asks with its own palette() follows the desktop's light or dark scheme.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace vantorel {

class Theme {
public:
    enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, caption };
    enum class SystemColor { red, pink, orange, blue, green };
    enum class ButtonStyle {
        standard,   // the desktop's own button
        prominent,  // filled with the accent colour
        link,       // flat, in the link colour
        plain,      // flat, text colour
        borderless, // flat until hovered
        small,      // smaller text and padding
        large,      // larger padding
    };

    // `base` defaults to the application font.
    static QFont font(TextStyle style, bool monospaced = false);
    static QFont font(TextStyle style, const QFont& base);
    // The big number of a stat tile.
    static QFont tileValueFont();

    // Dark when the window colour is dark.
    static bool isDark(const QPalette& palette);
    static QColor color(SystemColor color, const QPalette& palette);
    static QColor primaryText(const QPalette& palette);
    static QColor secondaryText(const QPalette& palette);
    static QColor tertiaryText(const QPalette& palette);
    // The window background one level up: the fill of tiles and panels.
    static QColor secondaryBackground(const QPalette& palette);

    // Sets the widget's text colour (WindowText and Text) to `color`.
    static void setTextColor(QWidget& widget, const QColor& color);
    static void setSecondaryText(QWidget& widget);
    static void setTertiaryText(QWidget& widget);

    // The styles drawn by a style sheet, and the flat ones, carry a focus
    // ring of their own (FocusRing): such buttons draw no focus mark.
    static void applyButtonStyle(QAbstractButton& button, ButtonStyle style);

    // A button, tab or action reads "&" as a mnemonic marker; this text shows it as written.
    static QString escapedMnemonics(QString text);
    // The colour as a style sheet value, alpha kept.
    static QString cssColor(const QColor& color);

    // The opaque colour `colour` gives drawn over `ground`.
    static QColor over(const QColor& colour, const QColor& ground);
    // WCAG contrast of two opaque colours: 1 for equal, 21 for black on white.
    static double contrast(const QColor& one, const QColor& other);
    // `colour` (opaque, or blended over `ground`) made darker on a light
    // ground, lighter on a dark one, until it stands out from `ground` by
    // `ratio`; as it is when it already does.
    static QColor standingOut(const QColor& colour, const QColor& ground, double ratio);
    // The platform's palette with what falls short of being read raised, in
    // the active and the inactive group: placeholder text at 4.5:1 on the
    // field's ground, the selection's text at 4.5:1 on the selection (the
    // selection's colour darkened or lightened), links at 4.5:1 on the window
    // and the fields. A desktop's scheme (a KDE colour scheme read under
    // Fusion) may leave the placeholder in the other scheme's colour.
    static QPalette legible(QPalette palette);
    // Frames of fields and check boxes: 3:1 against the window and the field.
    static QColor frameColor(const QPalette& palette);
    // The accent as a mark on the window's ground: 3:1 against it.
    static QColor accentMark(const QPalette& palette);
    // The accent as a mark over and beside `grounds` (a button's face and
    // the window, a view's two row colours): 3:1 against each of them.
    static QColor accentMark(const QPalette& palette, std::initializer_list<QColor> grounds);

    // Fixed palettes close to the desktop's, for tests and screenshots; legible.
    static QPalette lightPalette();
    static QPalette darkPalette();
};

} // namespace vantorel
