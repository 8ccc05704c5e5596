#pragma once

// Text styles, colours and severity marks of the history screen and the
// comparison sheet, in one place so the shared kit's theme can take over.

#include <VantorelCore/Findings/Severity.h>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <string_view>

namespace vantorel::HistoryStyle {

// Relative to the application font.
QFont headline();
QFont callout();
QFont caption();
QFont title2Semibold();
QFont monospacedCallout();

// The text colour at about half strength, for the light and the dark palette alike.
QColor secondaryText(const QPalette& palette);
QColor severityColour(Severity severity);
// A filled mark in the severity's colour.
QIcon severityIcon(Severity severity, int size = 14);

// A label for site text: plain text always, so "<b>x</b>" shows as written.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
QLabel* plainLabel(std::string_view text, QWidget* parent = nullptr);
// Caption size in the secondary colour.
QLabel* secondaryCaption(const QString& text, QWidget* parent = nullptr);
void makeSecondary(QLabel& label);
void makeSelectable(QLabel& label);

inline QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vantorel::HistoryStyle
