/*
 * Lays out one finding of a comparison in full: the severity badge on the left, and beside it the
 * title, the address and a disclosure with the details. The constructor builds the outer lines and
 * takes the disclosure's body from detailBody. Both read the row only while building, so the
 * widgets don't follow later changes to it. The details start open, and closing them emits
 * collapseRequested, which leaves the reaction to whoever listens.
 */
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/Disclosure.h>
#include <Vantorel/Kit/ElidedLabel.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Kit/WrappingText.h>
#include <Vantorel/Screens/History/ComparisonFindingDetails.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/Issues/EvidenceStateView.h>
#include <Vantorel/Screens/Issues/SiteAssessmentStateView.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {

using namespace HistoryStyle;

ComparisonFindingDetails::ComparisonFindingDetails(const ComparisonFindingRow& row,
                                                   std::shared_ptr<Clipboard> clipboard,
                                                   std::chrono::milliseconds copyMark,
                                                   QWidget* parent)
    : QWidget(parent) {
    // A plain widget paints no background of its own; filled with the base colour, this one covers
    // what lies beneath it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setAlignment(Qt::AlignTop);
    // Held at the top, so the badge stays level with the title however tall the details grow.
    layout->addWidget(new SeverityBadge(row.finding.severity, false, this), 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel* title = plainLabel(row.item.title, this);
    title->setObjectName(QStringLiteral("findingTitle"));
    lines->addWidget(title);
    auto* url = new ElidedLabel(qtText(row.item.url), this);
    url->setObjectName(QStringLiteral("findingURL"));
    url->setFont(Theme::font(Theme::TextStyle::caption));
    Theme::setSecondaryText(*url);
    // Not moved, since detailBody below needs the pointer too.
    url->setClipboard(clipboard);
    lines->addWidget(url);
    // A row without this line gets no label, so no gap is left for it.
    if (const auto indexability = row.indexabilityLine()) {
        QLabel* line = secondaryCaption(qtText(*indexability), this);
        line->setObjectName(QStringLiteral("findingIndexability"));
        lines->addWidget(line);
    }
    auto* disclosure = new Disclosure(qtText(ComparisonView::detailsTitle),
                                      detailBody(row, clipboard, copyMark), this);
    disclosure->setObjectName(QStringLiteral("detailsDisclosure"));
    disclosure->setFont(Theme::font(Theme::TextStyle::callout));
    // Opened before the signal is connected, so the first opening reaches no handler.
    disclosure->setExpanded(true);
    // Only closing is passed on: false emits collapseRequested, true does nothing.
    connect(disclosure, &Disclosure::expandedChanged, this, [this](bool open) {
        if (!open)
            emit collapseRequested();
    });
    lines->addWidget(disclosure);
    layout->addLayout(lines, 1);
}

// The body is returned without a parent, so the caller has to hand it on; the constructor gives it
// to the disclosure.
QWidget* ComparisonFindingDetails::detailBody(const ComparisonFindingRow& row,
                                              std::shared_ptr<Clipboard> clipboard,
                                              std::chrono::milliseconds copyMark) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("detailsBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(10);

    auto* found = new QWidget;
    auto* foundLines = new QVBoxLayout(found);
    foundLines->setContentsMargins(0, 0, 0, 0);
    // Never cut: the detail wraps to its full height.
    auto* detail = new WrappingText(qtText(row.item.detail), found);
    detail->setObjectName(QStringLiteral("findingDetail"));
    detail->setFont(Theme::font(Theme::TextStyle::callout));
    foundLines->addWidget(detail);
    // The subject and the source are optional. With neither, the section holds the detail alone.
    if (row.item.subject) {
        auto* subject = new WrappingText(qtText(*row.item.subject), found);
        subject->setObjectName(QStringLiteral("findingSubject"));
        subject->setFont(Theme::font(Theme::TextStyle::callout, true));
        Theme::setSecondaryText(*subject);
        foundLines->addWidget(subject);
    }
    if (row.item.sourceLabel) {
        QLabel* source = secondaryCaption(qtText(*row.item.sourceLabel), found);
        source->setObjectName(QStringLiteral("findingSource"));
        foundLines->addWidget(source);
    }
    layout->addWidget(new DetailSection(qtText(ComparisonView::whatWeFoundTitle), found, body));

    // Evidence and site assessment are added whatever the row holds; how each state looks is left
    // to their views.
    auto* evidence = new EvidenceStateView(row.item.evidence, clipboard, copyMark, body);
    evidence->setObjectName(QStringLiteral("findingEvidence"));
    layout->addWidget(evidence);
    auto* assessment =
        new SiteAssessmentStateView(row.item.siteAssessment, clipboard, copyMark, body);
    assessment->setObjectName(QStringLiteral("findingSiteAssessment"));
    layout->addWidget(assessment);
    return body;
}

} // namespace vantorel
