#pragma once

// Hiding widgets from assistive technologies, for parts whose meaning is
// already in a combined element (a tile's caption and number, a badge's
// symbol and word) or that only decorate. Qt Widgets has no such switch:
// a hidden widget's accessible interface reports it invisible and without
// children.

class QWidget;

namespace vantorel::Accessibility {

void hide(QWidget& widget);
bool isHidden(const QWidget& widget);

} // namespace vantorel::Accessibility
