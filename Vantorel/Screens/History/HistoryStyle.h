#pragma once

// The labels of the history screen and the comparison sheet: site text is
// always plain text, so "<b>x</b>" shows as written.

#include <QLabel>
#include <QString>
#include <string_view>

namespace vantorel::HistoryStyle {

QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
QLabel* plainLabel(std::string_view text, QWidget* parent = nullptr);
// Caption size in the secondary colour.
QLabel* secondaryCaption(const QString& text, QWidget* parent = nullptr);
void makeSelectable(QLabel& label);

inline QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vantorel::HistoryStyle
