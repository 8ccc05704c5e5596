#pragma once

// Text for Qt from the model's UTF-8, and labels that never read it as markup.

#include <QString>
#include <string_view>

class QLabel;
class QWidget;

namespace vantorel {

QString qtText(std::string_view text);
QLabel* plainLabel(const QString& text, QWidget* parent);

} // namespace vantorel
