#pragma once

// The window a dialog asked for on behalf of `window` opens over: the sheet
// or dialog open over that window, when there is one, else the window
// itself. A dialog is transient for the window it is parented to, and a
// window manager such as openbox gives the focus back to that window when
// the dialog closes; one parented to a window that a sheet blocks would
// hand it to a window that takes no keys, so the keyboard would do nothing
// until the user switched windows.

class QWidget;

namespace vantorel {

QWidget* dialogOwner(QWidget* window);

// From now on, whenever the window manager activates `window` while a sheet
// or dialog over it blocks it, that sheet or dialog (the topmost) is
// activated in its place, so the keys reach it. xfwm4, when a dialog over a
// sheet closes, activates the window below the sheet rather than the sheet;
// Qt itself hands the focus on only where the window manager asks it to
// take the focus first. Asked for once the activation has reached Qt, the
// request carries the window manager's own time, which it then honours.
void passActivationToDialogs(QWidget& window);

} // namespace vantorel
