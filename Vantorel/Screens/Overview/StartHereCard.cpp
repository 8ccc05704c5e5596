#include <Vantorel/Screens/Overview/OverviewKit.h>
#include <Vantorel/Screens/Overview/StartHereCard.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace overview;

StartHereCard::StartHereCard(const Finding& finding, std::int64_t sameIssueCount,
                             const QString& actionTitle, std::function<void()> action,
                             QWidget* parent)
    : QWidget(parent) {
    const auto card = StartHereCardViewModel::make(finding, sameIssueCount);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* heading = plainLabel(qText(StartHereCardViewModel::heading).toUpper(), this);
    QFont caption = textFont(TextStyle::caption, font());
    caption.setWeight(QFont::DemiBold);
    heading->setFont(caption);
    setSecondaryText(*heading);
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(severityBadge(card.severity, true, this));
    layout->addLayout(top);

    auto* title = plainLabel(qText(card.title), this);
    title->setObjectName(QStringLiteral("startHereTitle"));
    QFont titleFont = textFont(TextStyle::title3, font());
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* location = plainLabel(qText(card.location), this);
    location->setObjectName(QStringLiteral("startHereLocation"));
    location->setWordWrap(true);
    setSecondaryText(*location);
    layout->addWidget(location);

    auto* explanation = plainLabel(qText(card.explanation), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    // "How to fix: " in bold, then the remedy, as one run of text: built
    // from escaped pieces, so catalog text never becomes markup.
    auto* remedy = new QLabel(this);
    remedy->setObjectName(QStringLiteral("startHereRemedy"));
    remedy->setTextFormat(Qt::RichText);
    remedy->setText(QStringLiteral("<b>") +
                    qText(StartHereCardViewModel::remediationLead).toHtmlEscaped() +
                    QStringLiteral("</b>") + qText(card.remediation).toHtmlEscaped());
    remedy->setWordWrap(true);
    layout->addWidget(remedy);

    m_button = new QPushButton(actionTitle, this);
    m_button->setObjectName(QStringLiteral("startHereAction"));
    m_button->setDefault(false);
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(m_button, 0, Qt::AlignLeft);
}

void StartHereCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(secondaryBackground(palette()));
    painter.drawRoundedRect(rect(), 10, 10);
}

} // namespace vantorel
