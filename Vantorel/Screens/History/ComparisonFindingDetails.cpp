#include <Vantorel/Screens/History/ComparisonFindingDetails.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/Issues/EvidenceStateView.h>
#include <Vantorel/Screens/Issues/SiteAssessmentStateView.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace HistoryStyle;

namespace {

QLabel* wrappingSelectable(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    makeSelectable(*label);
    return label;
}

// A headed block: the title in the headline style, then the content.
QWidget* section(const QString& title, QWidget* content, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* heading = plainLabel(title, block);
    heading->setFont(headline());
    layout->addWidget(heading);
    content->setParent(block);
    layout->addWidget(content);
    return block;
}

} // namespace

ComparisonFindingDetails::ComparisonFindingDetails(const ComparisonFindingRow& row,
                                                   std::shared_ptr<Clipboard> clipboard,
                                                   QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setAlignment(Qt::AlignTop);
    auto* badge = new QLabel(this);
    badge->setPixmap(severityIcon(row.finding.severity).pixmap(14, 14));
    badge->setAccessibleName(qText(label(row.finding.severity)));
    layout->addWidget(badge, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel* title = plainLabel(row.item.title, this);
    title->setObjectName(QStringLiteral("findingTitle"));
    lines->addWidget(title);
    QLabel* url = secondaryCaption(qText(row.item.url), this);
    url->setObjectName(QStringLiteral("findingURL"));
    url->setToolTip(Qt::convertFromPlainText(qText(row.item.url)));
    url->setMinimumWidth(1);
    lines->addWidget(url);
    if (const auto indexability = row.indexabilityLine()) {
        QLabel* line = secondaryCaption(qText(*indexability), this);
        line->setObjectName(QStringLiteral("findingIndexability"));
        lines->addWidget(line);
    }
    auto* disclosure = new QToolButton(this);
    disclosure->setObjectName(QStringLiteral("detailsDisclosure"));
    disclosure->setText(qText(ComparisonView::detailsTitle));
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setArrowType(Qt::DownArrow);
    disclosure->setAutoRaise(true);
    disclosure->setCheckable(true);
    disclosure->setChecked(true);
    disclosure->setFont(callout());
    connect(disclosure, &QToolButton::toggled, this, [this](bool open) {
        if (!open)
            emit collapseRequested();
    });
    lines->addWidget(disclosure, 0, Qt::AlignLeft);
    lines->addWidget(detailBody(row, std::move(clipboard)));
    layout->addLayout(lines, 1);
}

QWidget* ComparisonFindingDetails::detailBody(const ComparisonFindingRow& row,
                                              std::shared_ptr<Clipboard> clipboard) {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("detailsBody"));
    body->setFont(callout());
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(10);

    auto* found = new QWidget;
    auto* foundLines = new QVBoxLayout(found);
    foundLines->setContentsMargins(0, 0, 0, 0);
    QLabel* detail = wrappingSelectable(qText(row.item.detail), found);
    detail->setObjectName(QStringLiteral("findingDetail"));
    foundLines->addWidget(detail);
    if (row.item.subject) {
        QLabel* subject = wrappingSelectable(qText(*row.item.subject), found);
        subject->setObjectName(QStringLiteral("findingSubject"));
        subject->setFont(monospacedCallout());
        makeSecondary(*subject);
        foundLines->addWidget(subject);
    }
    if (row.item.sourceLabel) {
        QLabel* source = secondaryCaption(qText(*row.item.sourceLabel), found);
        source->setObjectName(QStringLiteral("findingSource"));
        foundLines->addWidget(source);
    }
    layout->addWidget(section(qText(ComparisonView::whatWeFoundTitle), found, body));

    auto* evidence = new EvidenceStateView(row.item.evidence, clipboard, body);
    evidence->setObjectName(QStringLiteral("findingEvidence"));
    layout->addWidget(evidence);
    auto* assessment = new SiteAssessmentStateView(row.item.siteAssessment, clipboard, body);
    assessment->setObjectName(QStringLiteral("findingSiteAssessment"));
    layout->addWidget(assessment);
    return body;
}

} // namespace vantorel
