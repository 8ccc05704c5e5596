#pragma once

#include <VantorelModel/Screens/TintedSymbol.h>

#include <QColor>
#include <QLabel>

namespace vantorel {

// The colour a tint stands for in the current palette.
QColor tintColor(TintedSymbol::Tint tint, const QPalette& palette);

// Puts the tinted symbol on a label at the given size in points.
void setSymbol(QLabel& label, const TintedSymbol& symbol, int size = 16);

// A red line with the warning symbol, for an inline error under the
// control it concerns; `text` is set to its label.
QWidget* makeErrorLine(QLabel*& text, QWidget* parent);

} // namespace vantorel
