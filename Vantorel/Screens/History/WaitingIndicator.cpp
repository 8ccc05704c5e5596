/*
 * Draws a three-quarter arc that a timer turns while the widget is shown; showing starts the timer
 * and hiding stops it, so a hidden indicator causes no wake-ups.
 */
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/History/WaitingIndicator.h>

#include <QPainter>

namespace vantorel {

WaitingIndicator::WaitingIndicator(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size) {
    setFixedSize(size, size);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30° at 80 ms make one turn in 960 ms; 330 wraps to 0.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void WaitingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(HistoryStyle::secondaryText(palette()), std::max(2, m_size / 8));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The stroke straddles its path, so the circle is inset to avoid clipping: size 16 gives pen 2
    // and a circle 12 wide.
    const qreal inset = pen.widthF();
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts sixteenths of a degree, counter-clockwise; the minus sign makes the arc turn
    // clockwise.
    painter.drawArc(circle, -m_angle * 16, 270 * 16);
}

void WaitingIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void WaitingIndicator::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace vantorel
