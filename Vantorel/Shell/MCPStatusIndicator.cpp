/*
 * Draws the server's state as a small round icon with a text beside it. The constructor subscribes
 * to the controller's state and policy, and render() rebuilds text, tooltip and icon from a fresh
 * MCPIndicatorState each time. Clicks go to a hook that may be unset, in which case they do
 * nothing.
 */
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/MCPStatusIndicator.h>
#include <Vantorel/Shell/ShellText.h>

#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

namespace vantorel {
namespace {

QIcon dot(const QColor& colour, qreal pixelRatio) {
    // Sized in device pixels but painted in logical ones: at a ratio of 2 the pixmap is 14 by 14,
    // while the ellipse is still given as 7 by 7.
    QPixmap pixmap(QSize(7, 7) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, 7, 7));
    return QIcon(pixmap);
}

} // namespace

MCPStatusIndicator::MCPStatusIndicator(MCPController* mcp, QWidget* parent)
    : QToolButton(parent)
    , m_mcp(mcp) {
    setObjectName(QStringLiteral("mcpStatusIndicator"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(7, 7));
    setFont(Theme::font(Theme::TextStyle::caption));
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });
    if (m_mcp)
        m_changed = m_mcp->changed.connect([this](MCPController::Property property) {
            if (property == MCPController::Property::state ||
                property == MCPController::Property::policy)
                render();
        });
    render();
}

void MCPStatusIndicator::render() {
    m_state = m_mcp ? MCPIndicatorState::make(m_mcp->state(), m_mcp->statusText())
                    : MCPIndicatorState::make({MCPServerPhase::Stopped{}}, "Off");
    setText(qtText(m_state.text));
    // Tooltips guess whether they hold rich text, so the status line is escaped to show literally.
    setToolTip(Qt::convertFromPlainText(qtText(m_state.toolTip)));
    QColor off = Theme::secondaryText(palette());
    // Halves the alpha the colour already has: 0.6 becomes 0.3.
    off.setAlphaF(off.alphaF() * 0.5);
    setIcon(dot(m_state.isOn ? Theme::color(Theme::SystemColor::green, palette()) : off,
                devicePixelRatioF()));
}

} // namespace vantorel
