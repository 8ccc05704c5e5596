#pragma once

// The settings and onboarding panels' label styles, over the kit's
// plain-text labels.

#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>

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

// The secondary (dimmed) text colour, optionally in the callout size; the
// kit's, in both text roles, since on a form's box a label draws with Text.
inline void makeSecondary(QLabel& label, bool callout = false) {
    Theme::setSecondaryText(label);
    if (callout)
        makeCallout(label);
}

} // namespace vantorel
