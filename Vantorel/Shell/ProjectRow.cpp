#include <Vantorel/Shell/KitStandIns.h>
#include <Vantorel/Shell/ProjectRow.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {

ProjectRow::ProjectRow(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_name = plainLabel(QString(), this);
    m_name->setObjectName(QStringLiteral("projectName"));
    lines->addWidget(m_name);
    m_subtitle = plainLabel(QString(), this);
    m_subtitle->setObjectName(QStringLiteral("projectSubtitle"));
    QFont caption = m_subtitle->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_subtitle->setFont(caption);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(m_subtitle);
    layout->addLayout(lines, 1);
    layout->addSpacing(4);
    m_spinner = makeSpinner(this);
    m_spinner->setObjectName(QStringLiteral("projectSpinner"));
    m_spinner->setMaximumWidth(24);
    layout->addWidget(m_spinner);
    m_badge = plainLabel(QString(), this);
    m_badge->setObjectName(QStringLiteral("criticalBadge"));
    QFont badgeFont = caption;
    badgeFont.setWeight(QFont::DemiBold);
    m_badge->setFont(badgeFont);
    m_badge->setContentsMargins(6, 1, 6, 1);
    m_badge->setStyleSheet(
        QStringLiteral("color: rgb(220, 38, 38); background: rgba(220, 38, 38, 38);"
                       " border-radius: 7px;"));
    layout->addWidget(m_badge);
}

void ProjectRow::setState(const ProjectRowState& state) {
    m_state = state;
    m_name->setText(qtText(state.name));
    m_subtitle->setText(qtText(state.subtitle));
    m_spinner->setVisible(state.indicator == ProjectRowState::Indicator::spinner);
    m_badge->setVisible(state.indicator == ProjectRowState::Indicator::criticalBadge);
    m_badge->setText(qtText(state.badgeText));
    m_badge->setAccessibleName(qtText(state.badgeAccessibleName));
}

} // namespace vantorel
