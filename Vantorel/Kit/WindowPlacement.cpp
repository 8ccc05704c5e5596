#include <Vantorel/Kit/WindowPlacement.h>

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vantorel {

namespace {

// `start` moved so that `length` fits between `low` and `high` where it can,
// else at `low`.
int within(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length + 1));
}

} // namespace

void placeOver(QWidget& window, const QWidget& from) {
    const QWidget& anchor = *from.window();
    QScreen* screen = anchor.screen();
    if (!screen)
        return;
    window.setScreen(screen);
    // Not shown yet, the window has no frame: it gets one like the anchor's.
    const QSize frameExtra = anchor.frameGeometry().size() - anchor.geometry().size();
    QRect frame(QPoint(0, 0), window.size() + frameExtra);
    frame.moveCenter(anchor.frameGeometry().center());
    const QRect free = screen->availableGeometry();
    window.move(within(frame.left(), frame.width(), free.left(), free.right()),
                within(frame.top(), frame.height(), free.top(), free.bottom()));
}

} // namespace vantorel
