#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/History/ScanHistoryRowWidget.h>
#include <VantorelCore/Support/Overloaded.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantorel {

using namespace HistoryStyle;

namespace {

// Symbol and count, right-aligned in at least 48 points, read as "3 Warnings".
QWidget* severityCount(const ScanHistorySeverityCount& count, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("severityCount"));
    box->setMinimumWidth(48);
    box->setAccessibleName(qText(count.accessibilityLabel));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addStretch(1);
    auto* symbol = new QLabel(box);
    const int side = symbol->fontMetrics().height();
    symbol->setPixmap(
        SeverityBadge::icon(count.severity, symbol->palette()).pixmap(QSize(side, side)));
    layout->addWidget(symbol);
    QLabel* number = plainLabel(count.count, box);
    number->setObjectName(QStringLiteral("severityCountNumber"));
    layout->addWidget(number);
    return box;
}

} // namespace

ScanHistoryRowWidget::ScanHistoryRowWidget(const ScanHistoryRowTexts& texts, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(16);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    QLabel* started = plainLabel(texts.startedAt, this);
    started->setObjectName(QStringLiteral("startedAt"));
    started->setFont(Theme::font(Theme::TextStyle::headline));
    first->addWidget(started);
    if (texts.showsShownMark) {
        QLabel* shown = secondaryCaption(qText(HistoryView::shownMark), this);
        shown->setObjectName(QStringLiteral("shownMark"));
        first->addWidget(shown);
    }
    first->addStretch(1);
    lines->addLayout(first);
    // Status lines are shown as stored, never looked up for translation.
    QLabel* status = secondaryCaption(qText(texts.statusLine), this);
    status->setObjectName(QStringLiteral("statusLine"));
    lines->addWidget(status);
    row->addLayout(lines);
    row->addStretch(1);

    std::visit(Overloaded{
                   [&](const ScanHistoryCounts& counts) {
                       QLabel* pages = plainLabel(counts.pages, this);
                       pages->setObjectName(QStringLiteral("pagesCount"));
                       Theme::setSecondaryText(*pages);
                       row->addWidget(pages);
                       for (const ScanHistorySeverityCount& count : counts.severities)
                           row->addWidget(severityCount(count, this));
                   },
                   [&](const ScanHistorySpinner&) {
                       auto* spinner = new BusySpinner(this, 16);
                       spinner->setObjectName(QStringLiteral("runningIndicator"));
                       row->addWidget(spinner);
                   },
                   [](const ScanHistoryNothing&) {},
               },
               texts.trailing);
}

} // namespace vantorel
