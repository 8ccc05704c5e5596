#pragma once

// Small pieces the overview's widgets share beside the widget kit:
// selectable labels, symbols drawn at the text's size, and dividers.

#include <Vantorel/Kit/PlainText.h>

#include <QColor>
#include <QString>
#include <string_view>

class QLabel;
class QWidget;

namespace vantorel::overview {

// Selectable by mouse and keyboard, wrapping onto as many lines as it needs.
QLabel* selectableLabel(const QString& text, QWidget* parent = nullptr);
// A symbol of the bundled set in `colour` at the label's text size; an
// invalid colour draws in the text colour.
QLabel* symbolLabel(std::string_view name, const QColor& colour, QWidget* parent = nullptr);
QWidget* divider(QWidget* parent = nullptr);

} // namespace vantorel::overview
