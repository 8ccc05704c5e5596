#pragma once

// Where a top-level window that is about to be shown opens: over the middle
// of the window it was opened from, on that window's screen, and whole
// within the screen's free area. Left to the window manager, a window with
// no parent may open on another screen or hang off the bottom of this one.

class QWidget;

namespace vantorel {

void placeOver(QWidget& window, const QWidget& from);

} // namespace vantorel
