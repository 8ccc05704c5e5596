/*
 * Supplies the fonts, colours, button styles and palettes of the kit, computed afresh at each
 * call. Colours are mostly derived from a palette: mixed() blends two, over() flattens a
 * translucent one onto its ground, contrast() measures the result, and standingOut() moves a
 * colour towards black or white until it reaches a ratio. legible() mends a palette with these
 * tools, and both built-in palettes pass through it. Colours written into a widget's palette or
 * style sheet are those of the moment, so they have to be applied again to follow a later palette.
 */
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/Theme.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace vantorel {

namespace {

// The name of a dynamic property: applyButtonStyle() sets it on the button, and the focus ring's
// callback reads it back.
constexpr const char* accentFilled = "accentFilled";

// Replaces the alpha instead of multiplying it, so a colour that is already translucent is not
// dimmed twice.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// In whole 8-bit channels, as a grab reads it back.
QColor mixed(const QColor& from, const QColor& to, double amount) {
    // An amount of 0 gives `from` and 1 gives `to`. The alpha of both is ignored and the result is
    // opaque, so a translucent colour has to come through over().
    const auto channel = [amount](int one, int other) {
        return static_cast<int>(std::lround(one + (other - one) * amount));
    };
    return {channel(from.red(), to.red()), channel(from.green(), to.green()),
            channel(from.blue(), to.blue())};
}

// One ring per button, whatever styles it goes through; it asks the
// button's style at each drawing whether it sits on the accent fill.
void addFocusRing(QAbstractButton& button) {
    if (button.findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    QAbstractButton* control = &button;
    FocusRing::follow(control, [control] {
        return control->property(accentFilled).toBool() ? FocusRing::Ground::accent
                                                        : FocusRing::Ground::window;
    });
}

} // namespace

QFont Theme::font(TextStyle style, bool monospaced) {
    QFont base = QApplication::font();
    if (monospaced) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font brings its own size; taking the application's keeps both kinds
        // of text level.
        fixed.setPointSizeF(base.pointSizeF());
        base = fixed;
    }
    return font(style, base);
}

QFont Theme::font(TextStyle style, const QFont& base) {
    QFont result = base;
    // pointSizeF() is -1 for a font sized in pixels, and scaling that would give a negative size,
    // so 10 points stand in. From a base of 10, title2 becomes 13. Styles that do not scale,
    // headline and body, leave the base's size as it is, pixels included.
    const double size = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    const auto scaled = [&](double factor) { result.setPointSizeF(size * factor); };
    switch (style) {
    case TextStyle::largeTitle:
        scaled(2.0);
        break;
    case TextStyle::title:
        scaled(1.7);
        break;
    case TextStyle::title2:
        scaled(1.3);
        break;
    case TextStyle::title3:
        scaled(1.15);
        break;
    case TextStyle::headline:
        result.setWeight(QFont::Bold);
        break;
    case TextStyle::body:
        break;
    case TextStyle::callout:
        scaled(0.92);
        break;
    case TextStyle::caption:
        scaled(0.85);
        break;
    }
    return result;
}

QFont Theme::tileValueFont() {
    QFont result = QApplication::font();
    const double size = result.pointSizeF() > 0 ? result.pointSizeF() : 10.0;
    result.setPointSizeF(size * 2.2);
    result.setWeight(QFont::DemiBold);
    return result;
}

bool Theme::isDark(const QPalette& palette) {
    // The window's lightness decides, whatever the scheme is called: 0x24 in each channel is about
    // 0.14 and counts as dark, while the light palette's window is about 0.96.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor Theme::color(SystemColor color, const QPalette& palette) {
    // The desktop has no named system colours; these are close to the
    // usual ones, brighter on dark backgrounds.
    const bool dark = isDark(palette);
    switch (color) {
    case SystemColor::red:
        return dark ? QColor(0xFF, 0x45, 0x3A) : QColor(0xE0, 0x2A, 0x20);
    case SystemColor::pink:
        return dark ? QColor(0xFF, 0x37, 0x5F) : QColor(0xE8, 0x1E, 0x50);
    case SystemColor::orange:
        return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xE8, 0x80, 0x00);
    case SystemColor::blue:
        return dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x6E, 0xE6);
    case SystemColor::green:
        return dark ? QColor(0x30, 0xD1, 0x58) : QColor(0x24, 0xA1, 0x48);
    }
    // Only a value outside the enumerators gets here.
    return palette.color(QPalette::WindowText);
}

QColor Theme::primaryText(const QPalette& palette) {
    return palette.color(QPalette::WindowText);
}

QColor Theme::secondaryText(const QPalette& palette) {
    // Dimmed, but never below 4.5:1 on the window.
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    // Starts at 55% opacity and adds a hundredth at a time. The blend with the window is measured
    // because that is what the eye gets from translucent text. If even the full text colour misses
    // the ratio, the loop ends at opacity 1; the min() below takes off what the repeated additions
    // overshoot.
    double alpha = 0.55;
    while (alpha < 1 && contrast(mixed(window, text, alpha), window) < 4.5)
        alpha += 0.01;
    return withAlpha(text, std::min(alpha, 1.0));
}

QColor Theme::tertiaryText(const QPalette& palette) {
    // A fixed opacity without a contrast loop, so how well it reads depends on the palette.
    return withAlpha(palette.color(QPalette::WindowText), 0.30);
}

QColor Theme::secondaryBackground(const QPalette& palette) {
    // Moving towards the text colour darkens a light window and lightens a dark one. In the
    // built-in palettes the red channel goes from 246 to 231 in the light one and from 36 to 50 in
    // the dark one.
    return mixed(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.07);
}

void Theme::setTextColor(QWidget& widget, const QColor& color) {
    // Labels draw with WindowText, while item views and text fields use Text, so both roles are
    // set. From then on the widget holds these roles itself and no longer inherits them from its
    // parent.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

void Theme::setSecondaryText(QWidget& widget) {
    // The widget's current text colour is the source. Since secondaryText() keeps its red, green
    // and blue and only replaces the alpha, a second call does not dim the text further.
    setTextColor(widget, secondaryText(widget.palette()));
}

void Theme::setTertiaryText(QWidget& widget) {
    setTextColor(widget, tertiaryText(widget.palette()));
}

void Theme::applyButtonStyle(QAbstractButton& button, ButtonStyle style) {
    // Read before any style sheet is set. The colours end up in the sheet as plain numbers, so a
    // button does not follow a later palette until the style is applied again.
    const QPalette palette = button.palette();
    auto* push = qobject_cast<QPushButton*>(&button);
    auto* tool = qobject_cast<QToolButton*>(&button);
    // Set for every style, not just the prominent one, so that a button restyled from prominent
    // gets its ring drawn for the window again.
    button.setProperty(accentFilled, style == ButtonStyle::prominent);
    switch (style) {
    case ButtonStyle::standard:
        button.setStyleSheet(QString());
        break;
    case ButtonStyle::prominent: {
        addFocusRing(button);
        // The fill and its text are the palette's selection pair, which legible() keeps at 4.5:1
        // where it can. While pressed, darker(120) divides the fill's brightness by 1.2; disabled,
        // the button falls back to the faint panel and text colours.
        const QColor accent = palette.color(QPalette::Highlight);
        button.setStyleSheet(
            QStringLiteral("QPushButton, QToolButton { background-color: %1; color: %2; border: "
                           "none; border-radius: 5px; padding: 5px 14px; }"
                           "QPushButton:pressed, QToolButton:pressed { background-color: %3; }"
                           "QPushButton:disabled, QToolButton:disabled { background-color: %4; "
                           "color: %5; }")
                .arg(cssColor(accent), cssColor(palette.color(QPalette::HighlightedText)),
                     cssColor(accent.darker(120)), cssColor(secondaryBackground(palette)),
                     cssColor(tertiaryText(palette))));
        break;
    }
    case ButtonStyle::link:
        // With its border removed by the sheet, the button needs the ring to show focus.
        addFocusRing(button);
        button.setCursor(Qt::PointingHandCursor);
        button.setStyleSheet(
            QStringLiteral("QPushButton, QToolButton { color: %1; border: none; background: "
                           "transparent; padding: 2px 4px; text-align: left; }"
                           "QPushButton:hover, QToolButton:hover { text-decoration: underline; }")
                .arg(cssColor(palette.color(QPalette::Link))));
        break;
    case ButtonStyle::plain:
    case ButtonStyle::borderless:
        // A flat button draws no focus mark of its own.
        addFocusRing(button);
        // At most one of the two casts succeeds; a button of another class gets just the ring.
        if (push)
            push->setFlat(true);
        if (tool)
            tool->setAutoRaise(true);
        break;
    case ButtonStyle::small: {
        button.setFont(font(TextStyle::callout));
        button.setStyleSheet(QStringLiteral("QPushButton { padding: 2px 8px; }"));
        break;
    }
    case ButtonStyle::large:
        button.setStyleSheet(QStringLiteral("QPushButton { padding: 7px 18px; }"));
        break;
    }
}

QString Theme::escapedMnemonics(QString text) {
    // Qt takes a single ampersand in a button's text as the mark of a shortcut letter. "Save &
    // Quit" becomes "Save && Quit", which shows one ampersand.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString Theme::cssColor(const QColor& color) {
    // QString::number() ignores the user's locale, so the alpha has the decimal point that style
    // sheets need. The light palette's text at 30% gives "rgba(36, 31, 49, 0.300)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(QString::number(color.red()), QString::number(color.green()),
             QString::number(color.blue()), QString::number(color.alphaF(), 'f', 3));
}

QColor Theme::over(const QColor& colour, const QColor& ground) {
    // The alpha serves as the amount of the blend: an opaque colour comes back as it is, a fully
    // transparent one as the ground.
    return mixed(ground, colour, colour.alphaF());
}

double Theme::contrast(const QColor& one, const QColor& other) {
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted by how
    // bright the eye finds it. Alpha plays no part, so translucent colours have to be flattened
    // first.
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double oneLight = luminance(one);
    const double otherLight = luminance(other);
    // The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
    // give 1; black and white give 1.05 / 0.05 = 21.
    return (std::max(oneLight, otherLight) + 0.05) / (std::min(oneLight, otherLight) + 0.05);
}

QColor Theme::standingOut(const QColor& colour, const QColor& ground, double ratio) {
    const QColor opaque = over(colour, ground);
    // Towards black on a light ground, towards white on a dark one.
    const QColor end = contrast(ground, Qt::black) >= contrast(ground, Qt::white)
                           ? QColor(Qt::black)
                           : QColor(Qt::white);
    // Step 0 tries the colour unchanged, so one that already stands out is kept, and steps of 2%
    // find nearly the smallest change that is enough.
    for (int step = 0; step <= 50; ++step) {
        const QColor candidate = mixed(opaque, end, step / 50.0);
        if (contrast(candidate, ground) >= ratio)
            return candidate;
    }
    // Step 50 was `end` itself, so this is reached only when even black or white misses the ratio;
    // it is then the best there is.
    return end;
}

QColor Theme::frameColor(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::WindowText);
    // A little above 3:1, for the grounds a shade off the window's (a
    // toolbar's gradient, a panel).
    for (int step = 0; step <= 50; ++step) {
        // Goes from the window's colour towards its text and takes the faintest blend that is seen
        // both around a field (Base) and on the window.
        const QColor candidate = mixed(window, text, step / 50.0);
        if (contrast(candidate, window) >= 3.3 && contrast(candidate, base) >= 3.3)
            return candidate;
    }
    // No blend passed on both grounds, so the strongest one is used.
    return text;
}

QColor Theme::accentMark(const QPalette& palette) {
    // A mark needs 3:1, less than the 4.5:1 asked of text in this file.
    return standingOut(palette.color(QPalette::Highlight), palette.color(QPalette::Window), 3);
}

QColor Theme::accentMark(const QPalette& palette, std::initializer_list<QColor> grounds) {
    // With no grounds given, the Highlight is returned unchanged.
    QColor mark = palette.color(QPalette::Highlight);
    // Grounds of one kind (all light or all dark) move the mark the same
    // way: a second round finds it standing out from every one.
    for (int round = 0; round < 2; ++round)
        for (const QColor& ground : grounds)
            mark = standingOut(mark, ground, 3);
    return mark;
}

QPalette Theme::legible(QPalette palette) {
    // The Disabled group is left alone, so its dimmed colours stay dim.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const auto colour = [&](QPalette::ColorRole role) { return palette.color(group, role); };
        const QColor base = colour(QPalette::Base);
        const QColor window = colour(QPalette::Window);
        // A placeholder of another scheme (dark on a dark field) is replaced
        // by the field's text, dimmed only as far as it still reads.
        if (contrast(over(colour(QPalette::PlaceholderText), base), base) < 4.5)
            palette.setColor(group, QPalette::PlaceholderText,
                             standingOut(mixed(base, colour(QPalette::Text), 0.5), base, 4.5));
        // Here the selected text is the ground and the fill gives way. Both built-in palettes
        // start with (53, 132, 228) under white, about 3.8:1; standingOut() darkens it towards
        // black and stops at step 5 with (48, 119, 205), just above 4.5:1.
        const QColor selectedText = colour(QPalette::HighlightedText);
        if (contrast(colour(QPalette::Highlight), selectedText) < 4.5)
            palette.setColor(group, QPalette::Highlight,
                             standingOut(colour(QPalette::Highlight), selectedText, 4.5));
        QColor link = colour(QPalette::Link);
        // Links appear in fields and on the window, and a move made for the one may spoil the
        // other, hence the second round. An opaque link that passes on both comes back equal and
        // is not set below.
        for (int round = 0; round < 2; ++round)
            link = standingOut(standingOut(link, base, 4.5), window, 4.5);
        // Only a mended role is set: a role set stays when the desktop's
        // scheme changes, where the others follow it.
        if (link != colour(QPalette::Link))
            palette.setColor(group, QPalette::Link, link);
    }
    return palette;
}

QPalette Theme::lightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xF6, 0xF5, 0xF4));
    palette.setColor(QPalette::WindowText, QColor(0x24, 0x1F, 0x31));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF2, 0xF1));
    palette.setColor(QPalette::Text, QColor(0x24, 0x1F, 0x31));
    palette.setColor(QPalette::Button, QColor(0xED, 0xEC, 0xEB));
    palette.setColor(QPalette::ButtonText, QColor(0x24, 0x1F, 0x31));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x1A, 0x5F, 0xB4));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8));
    palette.setColor(QPalette::ToolTipText, QColor(0x24, 0x1F, 0x31));
    // Over white this is only about 3.2:1, so legible() replaces it with an opaque blend of Base
    // and Text.
    palette.setColor(QPalette::PlaceholderText, QColor(0x24, 0x1F, 0x31, 0x80));
    // The calls above, which name no group, fill all three groups, so the Disabled colours have to
    // come after them or be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x24, 0x1F, 0x31, 0x70));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x24, 0x1F, 0x31, 0x70));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x24, 0x1F, 0x31, 0x70));
    return legible(palette);
}

QPalette Theme::darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Button, QColor(0x36, 0x36, 0x36));
    palette.setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x78, 0xAE, 0xED));
    palette.setColor(QPalette::ToolTipBase, QColor(0x36, 0x36, 0x36));
    palette.setColor(QPalette::ToolTipText, QColor(0xF0, 0xF0, 0xF0));
    // The same alpha is enough here: over Base it comes to 135 in each channel, about 4.6:1, and
    // legible() leaves it in place.
    palette.setColor(QPalette::PlaceholderText, QColor(0xF0, 0xF0, 0xF0, 0x80));
    // Styles draw bevels and edges with these roles; unset, they would keep the default palette's
    // shades, which may belong to a light scheme.
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0, 0x70));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xF0, 0xF0, 0xF0, 0x70));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0, 0x70));
    // Has to come last, since it judges the finished roles against each other.
    return legible(palette);
}

} // namespace vantorel
