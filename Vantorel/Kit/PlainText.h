#pragma once

// Text for Qt from the model's UTF-8, and labels that never read it as
// markup: site text is always plain text, so "<b>x</b>" shows as written.

#include <QString>
#include <string_view>

class QLabel;
class QMessageBox;
class QWidget;

namespace vantorel {

QString qtText(std::string_view text);
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// Every text of the box as plain text, its informative text too, which
// QMessageBox::setTextFormat does not reach; call it after setting the texts.
void makePlainText(QMessageBox& box);

} // namespace vantorel
