#pragma once

// The window a dialog asked for on behalf of `window` opens over: the sheet
// or dialog open over that window, when there is one, else the window
// itself. A dialog is transient for the window it is parented to, and the
// window manager gives the focus back to that window when the dialog
// closes; one parented to a window that a sheet blocks would hand it to a
// window that takes no keys, so the keyboard would do nothing until the
// user switched windows.

class QWidget;

namespace vantorel {

QWidget* dialogOwner(QWidget* window);

} // namespace vantorel
