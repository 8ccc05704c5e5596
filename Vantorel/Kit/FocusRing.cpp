#include <Vantorel/Kit/Accessibility.h>
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/Theme.h>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

namespace vantorel {

namespace {

constexpr qreal ringWidth = 2;

} // namespace

bool FocusRing::givenByKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

FocusRing* FocusRing::follow(QWidget* control, std::function<Ground()> ground, qreal radius) {
    return new FocusRing(control, true, std::move(ground), radius);
}

FocusRing* FocusRing::around(QWidget* control, int outset) {
    auto* ring = new FocusRing(control, true, {}, 3);
    ring->m_outset = outset;
    // Laid over another widget, it goes when its control goes.
    connect(control, &QObject::destroyed, ring, &QObject::deleteLater);
    return ring;
}

FocusRing::FocusRing(QWidget* control, bool follow, std::function<Ground()> ground, qreal radius)
    : QWidget(control)
    , m_control(control)
    , m_ground(std::move(ground))
    , m_radius(radius)
    , m_follows(follow) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Accessibility::hide(*this);
    QWidget::setVisible(false);
    control->installEventFilter(this);
    place();
}

void FocusRing::setShown(bool shown) {
    m_shown = shown;
    if (shown) {
        if (m_outset > 0)
            settleAround();
        place();
        raise();
    }
    QWidget::setVisible(shown);
    update();
}

QColor FocusRing::color(const QPalette& palette, Ground ground) {
    // The window's ground, or a pane's or a field's, which is often the base colour.
    return ground == Ground::accent ? palette.color(QPalette::HighlightedText)
                                    : Theme::accentMark(palette, {palette.color(QPalette::Window),
                                                                  palette.color(QPalette::Base)});
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_control) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        place();
        break;
    case QEvent::ChildAdded:
        // Drawn over the control's own children too.
        if (m_shown)
            raise();
        break;
    case QEvent::FocusIn:
        if (m_follows) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            setShown(givenByKeyboard(reason) ||
                     m_control->window()->testAttribute(Qt::WA_KeyboardFocusChange));
        }
        break;
    case QEvent::FocusOut:
        if (m_follows)
            setShown(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::place() {
    if (!m_control)
        return;
    if (m_outset == 0 || !parentWidget() || parentWidget() == m_control) {
        setGeometry(m_control->rect());
        return;
    }
    const QRect area(m_control->mapTo(parentWidget(), QPoint(0, 0)), m_control->size());
    setGeometry(area.adjusted(-m_outset, -m_outset, m_outset, m_outset));
}

void FocusRing::settleAround() {
    for (const QPointer<QWidget>& widget : m_between)
        if (widget)
            widget->removeEventFilter(this);
    m_between.clear();
    // The nearest enclosing widget the ring fits in; a scroll area's
    // viewport at the most, which clips what it holds anyway.
    QWidget* over = m_control->parentWidget();
    while (over && !over->isWindow()) {
        const QRect area(m_control->mapTo(over, QPoint(0, 0)), m_control->size());
        const bool fits =
            over->rect().contains(area.adjusted(-m_outset, -m_outset, m_outset, m_outset));
        const auto* scrollArea = qobject_cast<QAbstractScrollArea*>(over->parentWidget());
        if (fits || (scrollArea && scrollArea->viewport() == over))
            break;
        m_between.emplace_back(over);
        over = over->parentWidget();
    }
    if (!over)
        return;
    if (parentWidget() != over) {
        setParent(over);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    for (const QPointer<QWidget>& widget : m_between)
        widget->installEventFilter(this);
}

void FocusRing::paintEvent(QPaintEvent*) {
    if (!m_shown || !m_control)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Ground ground = m_ground ? m_ground() : Ground::window;
    // The colours of the ground the ring lies on: a control that is
    // transparent by its style sheet says its window is of no colour.
    QPen pen(color(m_outset > 0 ? palette() : m_control->palette(), ground), ringWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // On an accent fill the ring keeps a band of the fill outside it, so
    // that it stands out from the accent on both sides rather than from the
    // window around the control, which a light ring does not.
    const qreal inset = ringWidth / 2 + (ground == Ground::accent ? ringWidth : 0);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius,
                            m_radius);
}

} // namespace vantorel
