#pragma once

// The few ways the issues screen and its inspector put site text on screen:
// always as plain text, and values that may hold long URLs wrapping
// anywhere so they never widen their column.

#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>

#include <QFont>
#include <QLabel>
#include <QString>
#include <string_view>

namespace vantorel::IssuesStyle {

inline QString fromUTF8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QFont styleFont(Theme::TextStyle style, QFont::Weight weight = QFont::Normal,
                  bool monospaced = false) {
    QFont result = Theme::font(style, monospaced);
    if (weight != QFont::Normal)
        result.setWeight(weight);
    return result;
}

inline QLabel* plainLabel(const QString& text, const QFont& font, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Selectable, wrapping anywhere, as tall as it needs.
inline WrappingText* wrappingValue(const QString& text, const QFont& font,
                                   QWidget* parent = nullptr) {
    auto* value = new WrappingText(parent);
    value->setFont(font);
    value->setText(text);
    return value;
}

} // namespace vantorel::IssuesStyle
