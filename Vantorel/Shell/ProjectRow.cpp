#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/FocusRing.h>
#include <Vantorel/Kit/PlainText.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Shell/ProjectRow.h>
#include <VantorelModel/Screens/ShortenedWebsiteName.h>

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
    // Cut with an ellipsis where the column is narrow, so that the spinner
    // and the badge beside them always keep their room: the name keeps what
    // tells websites on one host apart (setState), the subtitle its start.
    m_name = rowText(QStringLiteral("projectName"), Qt::ElideMiddle);
    lines->addWidget(m_name);
    m_subtitle = rowText(QStringLiteral("projectSubtitle"), Qt::ElideRight);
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
    m_focusRing = new FocusRing(this, false, [this] {
        return m_selected ? FocusRing::Ground::accent : FocusRing::Ground::window;
    });
    applyColours();
}

ElidedLabel* ProjectRow::rowText(const QString& name, Qt::TextElideMode mode) {
    auto* text = new ElidedLabel(this);
    text->setObjectName(name);
    text->setElideMode(mode);
    // Part of the row: a click selects the row and leaves the focus on the
    // list, whose menu is the row's.
    text->setFocusPolicy(Qt::NoFocus);
    text->setContextMenuPolicy(Qt::NoContextMenu);
    return text;
}

void ProjectRow::setFocusMarked(bool marked) {
    if (marked != m_focusRing->isShown())
        m_focusRing->setShown(marked);
}

bool ProjectRow::isFocusMarked() const {
    return m_focusRing->isShown();
}

void ProjectRow::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyColours();
    m_focusRing->update();
}

void ProjectRow::applyColours() {
    const QPalette colours = palette();
    const QColor red = Theme::color(Theme::SystemColor::red, colours);
    if (!m_selected) {
        Theme::setTextColor(*m_name, colours.color(QPalette::WindowText));
        Theme::setTextColor(*m_subtitle, Theme::secondaryText(colours));
        Theme::setTextColor(*m_spinner, colours.color(QPalette::WindowText));
        // A capsule of the system red at 15 %, the number in a red that
        // reads on it.
        QColor capsule = red;
        capsule.setAlpha(38);
        const QColor number =
            Theme::standingOut(red, Theme::over(capsule, colours.color(QPalette::Base)), 4.5);
        m_badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 7px;")
                                   .arg(number.name(), Theme::cssColor(capsule)));
        return;
    }
    // Red on the selection colour cannot be read, nor a red capsule be told
    // from it: on the highlight the capsule takes the highlighted text's
    // colour with the number in a red that reads on it, and the texts and
    // the spinner take the highlighted colour, the subtitle too (dimmed, it
    // falls below 4.5:1).
    const QColor highlighted = colours.color(QPalette::HighlightedText);
    Theme::setTextColor(*m_name, highlighted);
    Theme::setTextColor(*m_subtitle, highlighted);
    Theme::setTextColor(*m_spinner, highlighted);
    m_badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 7px;")
            .arg(Theme::standingOut(red, highlighted, 4.5).name(), highlighted.name()));
}

void ProjectRow::setState(const ProjectRowState& state) {
    m_state = state;
    m_name->setText(qtText(state.name));
    // A row made without the name's parts shortens it as one host.
    WebsiteNameParts parts = state.nameParts.text() == state.name
                                 ? state.nameParts
                                 : WebsiteNameParts{.host = state.name};
    m_name->setShortener([parts = std::move(parts)](const QFontMetrics& metrics, int width) {
        return qtText(shortenedWebsiteName(parts, width, [&metrics](std::string_view text) {
            return metrics.horizontalAdvance(qtText(text));
        }));
    });
    m_subtitle->setText(qtText(state.subtitle));
    // The row's tooltip, the whole start address, over the texts too.
    m_name->setToolTip(QString());
    m_subtitle->setToolTip(QString());
    setToolTip(state.toolTip.empty() ? QString() : Qt::convertFromPlainText(qtText(state.toolTip)));
    m_spinner->setVisible(state.indicator == ProjectRowState::Indicator::spinner);
    m_badge->setVisible(state.indicator == ProjectRowState::Indicator::criticalBadge);
    m_badge->setText(qtText(state.badgeText));
    m_badge->setAccessibleName(qtText(state.badgeAccessibleName));
}

} // namespace vantorel
