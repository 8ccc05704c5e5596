#pragma once

#include <QLabel>
#include <QString>
#include <string_view>

namespace vantorel {

inline QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label for plain text only: set-up texts and messages are never read as
// rich text. Wraps when asked.
inline QLabel* plainLabel(const QString& text = {}, bool wraps = false, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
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
