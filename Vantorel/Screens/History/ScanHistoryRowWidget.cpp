/*
 * Builds one history row from ready-made texts and recolours it when its selection changes. The
 * constructor lays out the labels and files each one under m_primary, m_secondary or m_symbols,
 * according to the colour it takes when unselected. applyColours() then walks those lists, so a
 * label left out of them would not follow the selection. The lists only point at the labels; the
 * widget tree owns them.
 */
#include <Vantorel/Kit/BusySpinner.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/HistoryStyle.h>
#include <Vantorel/Screens/History/ScanHistoryRowWidget.h>
#include <VantorelCore/Support/Overloaded.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantorel {

using namespace HistoryStyle;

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
    m_primary.push_back(started);
    if (texts.showsShownMark) {
        QLabel* shown = secondaryCaption(qtText(HistoryView::shownMark), this);
        shown->setObjectName(QStringLiteral("shownMark"));
        first->addWidget(shown);
        m_secondary.push_back(shown);
    }
    first->addStretch(1);
    lines->addLayout(first);
    // Status lines are shown as stored, never looked up for translation.
    QLabel* status = secondaryCaption(qtText(texts.statusLine), this);
    status->setObjectName(QStringLiteral("statusLine"));
    lines->addWidget(status);
    m_secondary.push_back(status);
    row->addLayout(lines);
    // Takes up the free width, so that whatever the visit below adds sits at the right edge of the
    // row.
    row->addStretch(1);

    // Exactly one kind of trailing content applies. Only the spinner case sets m_spinner, so it
    // stays null in the other rows and applyColours() has to test it. A further alternative in the
    // variant would need a handler here before this compiles.
    std::visit(Overloaded{
                   [&](const ScanHistoryCounts& counts) {
                       QLabel* pages = plainLabel(counts.pages, this);
                       pages->setObjectName(QStringLiteral("pagesCount"));
                       row->addWidget(pages);
                       m_secondary.push_back(pages);
                       for (const ScanHistorySeverityCount& count : counts.severities)
                           row->addWidget(severityCount(count));
                   },
                   [&](const ScanHistorySpinner&) {
                       m_spinner = new BusySpinner(this, 16);
                       m_spinner->setObjectName(QStringLiteral("runningIndicator"));
                       row->addWidget(m_spinner);
                   },
                   [](const ScanHistoryNothing&) {},
               },
               texts.trailing);
    // Has to come after all labels are filed: the severity symbols have no picture until this call
    // gives them one.
    applyColours();
}

// Symbol and count, right-aligned in at least 48 points, read as "3 Warnings".
QWidget* ScanHistoryRowWidget::severityCount(const ScanHistorySeverityCount& count) {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("severityCount"));
    box->setMinimumWidth(48);
    box->setAccessibleName(qtText(count.accessibilityLabel));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // The stretch takes the spare width on the left, so short counts such as 3 and 12 end at the
    // same right edge within their 48-wide boxes.
    layout->addStretch(1);
    auto* symbol = new QLabel(box);
    symbol->setObjectName(QStringLiteral("severitySymbol"));
    layout->addWidget(symbol);
    m_symbols.push_back({symbol, count.severity});
    QLabel* number = plainLabel(count.count, box);
    number->setObjectName(QStringLiteral("severityCountNumber"));
    layout->addWidget(number);
    m_primary.push_back(number);
    return box;
}

void ScanHistoryRowWidget::setSelected(bool selected) {
    // A repeated call with the same state stops here and renders no pixmaps again.
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyColours();
}

// Reads the palette afresh on each call and sets every colour from m_selected, so it can run any
// number of times, in either direction.
void ScanHistoryRowWidget::applyColours() {
    const QPalette colours = palette();
    const QColor highlighted = colours.color(QPalette::HighlightedText);
    for (QLabel* label : m_primary)
        Theme::setTextColor(*label, m_selected ? highlighted : Theme::primaryText(colours));
    for (QLabel* label : m_secondary)
        Theme::setTextColor(*label, m_selected ? highlighted : Theme::secondaryText(colours));
    for (const Symbol& symbol : m_symbols) {
        // The symbol is a square as high as a line of its label's font: at a line height of 16 it
        // is drawn 16 × 16.
        const int side = symbol.label->fontMetrics().height();
        symbol.label->setPixmap(
            SeverityBadge::icon(symbol.severity, colours)
                .pixmap(QSize(side, side), m_selected ? QIcon::Selected : QIcon::Normal));
    }
    if (m_spinner)
        Theme::setTextColor(*m_spinner, m_selected ? highlighted : Theme::primaryText(colours));
}

} // namespace vantorel
