/*
 * Turns a laid-out row of widgets into a single button that paints only a hover and press
 * background, leaving the content to the children. Children are made transparent to the mouse as
 * they are added, so the button base class sees the presses.
 */
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/RowButton.h>
#include <Vantorel/Kit/Theme.h>

#include <QChildEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStylePainter>

namespace vantorel {

RowButton::RowButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(6, 4, 6, 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    FocusRing::follow(this, {}, 6);
}

// With the fixed vertical size policy this hint sets the row's height, so the row is as tall as
// its content asks.
QSize RowButton::sizeHint() const {
    return m_layout->sizeHint();
}

QSize RowButton::minimumSizeHint() const {
    return m_layout->minimumSize();
}

// The child may still be under construction here, so the cast goes no further than QWidget.
void RowButton::childEvent(QChildEvent* event) {
    // The row's children only show; presses go to the row.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget*>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

void RowButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RowButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RowButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    // The Space key can press the row with the pointer elsewhere, hence both conditions.
    if (m_hovered || isDown()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        QColor fill = Theme::secondaryBackground(palette());
        painter.fillPath(path, isDown() ? fill.darker(110) : fill);
    }
}

} // namespace vantorel
