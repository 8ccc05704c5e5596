/*
 * Draws a ring of spokes whose opacity falls off behind a current step, and moves that step on
 * with a timer. Showing the widget starts the timer and hiding it stops it; each tick only
 * advances the step and asks for a repaint.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/Theme.h>

#include <QPainter>
#include <QTimerEvent>

namespace vantorel {

BusySpinner::BusySpinner(QWidget* parent, int diameter)
    : QWidget(parent)
    , m_diameter(diameter) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("In progress"));
}

void BusySpinner::setDiameter(int diameter) {
    m_diameter = diameter;
    // With a fixed size policy the layout takes the size hint as it is, so it has to be told that
    // the hint changed.
    updateGeometry();
    update();
}

QSize BusySpinner::sizeHint() const {
    return {m_diameter, m_diameter};
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QColor colour = Theme::primaryText(palette());
    QPen pen;
    // At the default diameter of 16 the pen is about 1.8 wide; the lower bound keeps small
    // spinners visible.
    pen.setWidthF(std::max(1.5, side / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; the others fade behind it.
        const int age = (m_step - i + spokes) % spokes;
        // The current spoke has age 0 and is opaque; the oldest, age 11, is left at 0.2.
        colour.setAlphaF(static_cast<float>(1.0 - 0.8 * age / (spokes - 1)));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / spokes);
        // The outer end is drawn in by half the pen width, so that the round cap stays inside the
        // widget.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + pen.widthF() / 2));
        painter.restore();
    }
}

void BusySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start(80, this);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

void BusySpinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // Twelve steps of 80 ms make a full turn in just under a second.
    m_step = (m_step + 1) % spokes;
    update();
}

} // namespace vantorel
