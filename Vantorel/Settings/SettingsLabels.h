#pragma once

// The settings and onboarding panels' label styles, over the kit's
// plain-text labels.

#include <Vantorel/Kit/PlainText.h>

#include <QLabel>
#include <QString>

namespace vantorel {

// The kit's plain-text label, wrapping when asked.
inline QLabel* plainLabel(const QString& text, bool wraps, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(wraps);
    return label;
}

// The callout size: a little smaller than the body.
inline void makeCallout(QWidget& widget) {
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    widget.setFont(font);
}

// The secondary (dimmed) text colour, optionally in the callout size.
inline void makeSecondary(QLabel& label, bool callout = false) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label.setPalette(palette);
    if (callout)
        makeCallout(label);
}

} // namespace vantorel
