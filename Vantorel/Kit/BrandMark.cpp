#include <Vantorel/Kit/BrandMark.h>
#include <Vantorel/Kit/Icons.h>

#include <QPainter>
#include <cmath>

namespace vantorel {

BrandMark::BrandMark(qreal size, QWidget* parent)
    : QWidget(parent)
    , m_size(size) {
    const int side = static_cast<int>(std::lround(size));
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Vantorel"));
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Rendered at the screen's pixel density, so it stays sharp when scaled.
    painter.drawPixmap(rect(), Icons::brandPixmap(size(), devicePixelRatioF()));
}

} // namespace vantorel
