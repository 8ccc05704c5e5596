#pragma once

// The text styles and colour roles the issues screen and its inspector use,
// relative to the application font and palette.

#include <VantorelCore/Findings/Severity.h>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <string_view>

namespace vantorel::IssuesStyle {

inline QFont scaled(double factor, QFont::Weight weight = QFont::Normal, bool fixed = false) {
    QFont font =
        fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    font.setPointSizeF(QGuiApplication::font().pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}
inline QFont headline() {
    return scaled(1.0, QFont::Bold);
}
inline QFont title2() {
    return scaled(1.3, QFont::DemiBold);
}
inline QFont callout(QFont::Weight weight = QFont::Normal) {
    return scaled(0.92, weight);
}
inline QFont caption() {
    return scaled(0.85);
}
inline QFont monospacedCallout() {
    return scaled(0.92, QFont::Normal, true);
}
inline QFont monospacedCaption() {
    return scaled(0.85, QFont::Normal, true);
}

// The text colour at reduced strength, so it follows light and dark palettes.
inline QColor textColour(double strength) {
    QColor colour = QGuiApplication::palette().color(QPalette::Text);
    colour.setAlphaF(strength);
    return colour;
}
inline QColor secondary() {
    return textColour(0.55);
}
inline QColor tertiary() {
    return textColour(0.3);
}

inline void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget.setPalette(palette);
}

// Every label here can hold site text: never rich text.
inline QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

inline QLabel* selectableLabel(const QString& text, const QFont& font, QWidget* parent = nullptr) {
    QLabel* label = plainLabel(text, font, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A URL or value without spaces must not widen the column it sits in.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Close to the desktop's red, pink, orange and blue.
inline QColor severityColour(Severity severity) {
    switch (severity) {
    case Severity::critical:
        return QColor(0xE0, 0x1B, 0x24);
    case Severity::high:
        return QColor(0xD6, 0x33, 0x84);
    case Severity::warning:
        return QColor(0xE6, 0x61, 0x00);
    case Severity::info:
        break;
    }
    return QColor(0x1C, 0x71, 0xD8);
}

inline QString fromUTF8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vantorel::IssuesStyle
