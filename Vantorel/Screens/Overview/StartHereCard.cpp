/*
 * Lays out the whole card once, in the constructor, from top to bottom: heading with severity
 * badge, title, location, explanation, remedy and button. StartHereCardViewModel::make turns the
 * finding and the page count into the texts, and the labels take them from there. Nothing updates
 * the card later, so another finding needs a new card. The caller decides what a click does.
 */
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Overview/OverviewKit.h>
#include <Vantorel/Screens/Overview/StartHereCard.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace overview;

StartHereCard::StartHereCard(const Finding& finding, std::int64_t sameIssueCount,
                             const QString& actionTitle, std::function<void()> action,
                             QWidget* parent)
    : RoundedPanel(parent, 10) {
    const auto card = StartHereCardViewModel::make(finding, sameIssueCount);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* heading = plainLabel(qText(StartHereCardViewModel::heading).toUpper(), this);
    QFont caption = Theme::font(Theme::TextStyle::caption, font());
    caption.setWeight(QFont::DemiBold);
    heading->setFont(caption);
    Theme::setSecondaryText(*heading);
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(new SeverityBadge(card.severity, true, this));
    layout->addLayout(top);

    auto* title = plainLabel(qText(card.title), this);
    title->setObjectName(QStringLiteral("startHereTitle"));
    QFont titleFont = Theme::font(Theme::TextStyle::title3, font());
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // Title, location, explanation and remedy wrap, so a narrow card grows taller instead of
    // forcing its column wider.
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* location = plainLabel(qText(card.location), this);
    location->setObjectName(QStringLiteral("startHereLocation"));
    location->setWordWrap(true);
    Theme::setSecondaryText(*location);
    layout->addWidget(location);

    auto* explanation = plainLabel(qText(card.explanation), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    // "How to fix: " in bold, then the remedy, as one run of text: built
    // from escaped pieces, so catalog text never becomes markup.
    auto* remedy = new QLabel(this);
    remedy->setObjectName(QStringLiteral("startHereRemedy"));
    // The format has to be rich text for the bold lead. As plain text the tags would show, and an
    // ampersand in the remedy, escaped to &amp;, would appear in that longer form.
    remedy->setTextFormat(Qt::RichText);
    remedy->setText(QStringLiteral("<b>") +
                    qText(StartHereCardViewModel::remediationLead).toHtmlEscaped() +
                    QStringLiteral("</b>") + qText(card.remediation).toHtmlEscaped());
    remedy->setWordWrap(true);
    layout->addWidget(remedy);

    m_button = new QPushButton(actionTitle, this);
    m_button->setObjectName(QStringLiteral("startHereAction"));
    Theme::applyButtonStyle(*m_button, Theme::ButtonStyle::prominent);
    // The handler owns the action, moved out of the parameter, and keeps it as long as the
    // connection lives. An empty std::function would throw when called, hence the test; the button
    // then does nothing.
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(m_button, 0, Qt::AlignLeft);
}

} // namespace vantorel
