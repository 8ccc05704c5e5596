#include <Vantorel/Kit/Accessibility.h>
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/Theme.h>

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
        place();
        raise();
    }
    QWidget::setVisible(shown);
    update();
}

QColor FocusRing::color(const QPalette& palette, Ground ground) {
    return ground == Ground::accent ? palette.color(QPalette::HighlightedText)
                                    : Theme::accentMark(palette);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_control)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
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
    if (m_control)
        setGeometry(m_control->rect());
}

void FocusRing::paintEvent(QPaintEvent*) {
    if (!m_shown || !m_control)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Ground ground = m_ground ? m_ground() : Ground::window;
    QPen pen(color(m_control->palette(), ground), ringWidth);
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
