#pragma once

// The labels of the history screen and the comparison sheet: site text is
// always plain text, so "<b>x</b>" shows as written.

#include <Vantorel/Kit/PlainText.h>

#include <QLabel>
#include <QString>
#include <string_view>

namespace vantorel::HistoryStyle {

using vantorel::plainLabel;
QLabel* plainLabel(std::string_view text, QWidget* parent = nullptr);
// Caption size in the secondary colour.
QLabel* secondaryCaption(const QString& text, QWidget* parent = nullptr);
void makeSelectable(QLabel& label);

} // namespace vantorel::HistoryStyle
