#include <Vantorel/Kit/DialogOwner.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vantorel {

namespace {

class ActivationPasser final : public QObject {
public:
    explicit ActivationPasser(QWidget& window)
        : QObject(&window)
        , m_window(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::WindowActivate) {
            // On the next turn, once Qt has finished with the activation.
            QTimer::singleShot(0, this, [this] {
                QWidget* over = dialogOwner(&m_window);
                if (over != &m_window && m_window.isActiveWindow())
                    over->activateWindow();
            });
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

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

void passActivationToDialogs(QWidget& window) {
    new ActivationPasser(window);
}

} // namespace vantorel
