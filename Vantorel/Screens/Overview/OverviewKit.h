#pragma once

// Small pieces the overview's widgets share beside the widget kit:
// plain-text labels, symbols drawn at the text's size, and dividers.

#include <QColor>
#include <QString>
#include <string_view>

class QLabel;
class QWidget;

namespace vantorel::overview {

// A label that never reads its text as markup.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// Selectable by mouse and keyboard, wrapping onto as many lines as it needs.
QLabel* selectableLabel(const QString& text, QWidget* parent = nullptr);
// A symbol of the bundled set in `colour` at the label's text size; an
// invalid colour draws in the text colour.
QLabel* symbolLabel(std::string_view name, const QColor& colour, QWidget* parent = nullptr);
QWidget* divider(QWidget* parent = nullptr);

QString qText(std::string_view text);

} // namespace vantorel::overview
