#pragma once

// The text colours of the pages screen and page detail, from the palette:
// primary and secondary text, and the system orange and red in their light
// or dark form.

#include <VantorelCore/Findings/Severity.h>
#include <VantorelModel/Screens/PagesView.h>

#include <QColor>
#include <QPalette>

namespace vantorel {

QColor pagesTextColour(CellTextRole role, const QPalette& palette);
QColor pagesSeverityColour(Severity severity, const QPalette& palette);

} // namespace vantorel
