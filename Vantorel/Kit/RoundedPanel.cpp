/*
 * Paints a rounded rectangle behind the widget's children. The setters only store radius, fill and
 * stroke and ask for a repaint; the paint event reads them then, and takes the palette's colour if
 * no fill is set.
 */
#include <Vantorel/Kit/RoundedPanel.h>
#include <Vantorel/Kit/Theme.h>

#include <QPainter>
#include <QPainterPath>

namespace vantorel {

RoundedPanel::RoundedPanel(QWidget* parent, qreal radius)
    : QWidget(parent)
    , m_radius(radius) {}

void RoundedPanel::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void RoundedPanel::setFillColor(std::optional<QColor> colour) {
    m_fill = std::move(colour);
    update();
}

void RoundedPanel::setStrokeColor(std::optional<QColor> colour, qreal width) {
    m_stroke = std::move(colour);
    m_strokeWidth = width;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke lies inside the bounds, half a pen in from the edge.
    const qreal inset = m_stroke ? m_strokeWidth / 2 : 0;
    // A pen is centred on its path: with a stroke of 2, a panel 100 wide gets a box 98 wide, and
    // the pen's outer edge meets the widget's.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    painter.fillPath(path, m_fill.value_or(Theme::secondaryBackground(palette())));
    if (m_stroke) {
        painter.setPen(QPen(*m_stroke, m_strokeWidth));
        painter.drawPath(path);
    }
}

} // namespace vantorel
