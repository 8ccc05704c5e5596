#include <Vantorel/Kit/DialogOwner.h>

#include <QApplication>
#include <QWidget>

namespace vantorel {

QWidget* dialogOwner(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    // Only one over this window: a question open in another window (the
    // settings window) is not where this window's dialogs belong.
    for (const QWidget* over = modal; over; over = over->parentWidget()) {
        if (over->window() == window->window())
            return modal;
    }
    return window;
}

} // namespace vantorel
