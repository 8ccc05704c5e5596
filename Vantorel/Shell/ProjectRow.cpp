#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/ProjectRow.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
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
    const QFont caption = Theme::font(Theme::TextStyle::caption);
    m_subtitle->setFont(caption);
    lines->addWidget(m_subtitle);
    layout->addLayout(lines, 1);
    layout->addSpacing(4);
    m_spinner = new BusySpinner(this, 12);
    m_spinner->setObjectName(QStringLiteral("projectSpinner"));
    layout->addWidget(m_spinner);
    m_badge = plainLabel(QString(), this);
    m_badge->setObjectName(QStringLiteral("criticalBadge"));
    QFont badgeFont = caption;
    badgeFont.setWeight(QFont::DemiBold);
    m_badge->setFont(badgeFont);
    m_badge->setContentsMargins(6, 1, 6, 1);
    layout->addWidget(m_badge);
    applyColours();
}

void ProjectRow::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyColours();
}

void ProjectRow::applyColours() {
    const QPalette colours = palette();
    const QColor red = Theme::color(Theme::SystemColor::red, colours);
    if (!m_selected) {
        Theme::setTextColor(*m_name, colours.color(QPalette::WindowText));
        Theme::setTextColor(*m_subtitle, Theme::secondaryText(colours));
        Theme::setTextColor(*m_spinner, colours.color(QPalette::WindowText));
        // A capsule of the system red at 15 %, the number in red.
        m_badge->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 38);"
                                              " border-radius: 7px;")
                                   .arg(red.name(), QString::number(red.red()),
                                        QString::number(red.green()), QString::number(red.blue())));
        return;
    }
    // Red on the selection colour cannot be read: on the highlight the
    // capsule turns solid red and the texts and the spinner take the
    // highlighted colour, the subtitle too (dimmed, it falls below 3:1).
    const QColor highlighted = colours.color(QPalette::HighlightedText);
    Theme::setTextColor(*m_name, highlighted);
    Theme::setTextColor(*m_subtitle, highlighted);
    Theme::setTextColor(*m_spinner, highlighted);
    m_badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 7px;")
                               .arg(highlighted.name(), red.name()));
}

void ProjectRow::setState(const ProjectRowState& state) {
    m_state = state;
    m_name->setText(qtText(state.name));
    m_subtitle->setText(qtText(state.subtitle));
    setToolTip(state.toolTip.empty() ? QString() : Qt::convertFromPlainText(qtText(state.toolTip)));
    m_spinner->setVisible(state.indicator == ProjectRowState::Indicator::spinner);
    m_badge->setVisible(state.indicator == ProjectRowState::Indicator::criticalBadge);
    m_badge->setText(qtText(state.badgeText));
    m_badge->setAccessibleName(qtText(state.badgeAccessibleName));
}

} // namespace vantorel
