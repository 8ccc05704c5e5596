/*
 * Turns one scan's AI agent results into a fixed column of labels and grids, all built in the
 * constructor. Section::make first reduces the report, discovery facts and counts to display text
 * and rows, and the rest only lays these out. The robots.txt part comes first, then the emerging
 * standards, then the findings summary with its optional button. Each of the first two parts shows
 * a note in place of its tables when its data is absent. Nothing here refreshes the labels later,
 * so different data needs a new widget.
 */
#include <Vantorel/Kit/DetailSection.h>
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Overview/AgentReadinessSection.h>
#include <Vantorel/Screens/Overview/OverviewKit.h>
#include <VantorelModel/Screens/AgentReadinessSectionViewModel.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel {

using namespace overview;
using Section = AgentReadinessSectionViewModel;

namespace {

// Wrapping is turned on here because the shared plainLabel leaves it off, and an unwrapped
// sentence would hold the whole column at its full width.
QLabel* secondaryNote(const QString& text, QWidget* parent) {
    auto* note = plainLabel(text, parent);
    note->setWordWrap(true);
    Theme::setSecondaryText(*note);
    return note;
}

// A count cell: secondary when 0, so the counts that matter stand out.
QLabel* countCell(const LocaleServices& locale, std::int64_t value, QWidget* parent) {
    auto* cell = plainLabel(qtText(locale.groupedInteger(value)), parent);
    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (value == 0)
        Theme::setSecondaryText(*cell);
    return cell;
}

// Puts the headings in row 0, a divider in row 1 and the classes from row 2 on. It reads
// section.robots without a check, so call it only when that is set.
QWidget* classTable(const Section& section, const LocaleServices& locale, QWidget* parent) {
    const QFont base = parent->font();
    // Made inside its parent, so its colours come from the palette shown.
    auto* table = new QWidget(parent);
    table->setObjectName(QStringLiteral("agentClassTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // Only the start of each text is kept, and fromUtf8 below then reads up to the terminating
    // null, so these column titles must stay null-terminated.
    const char* const headers[] = {Section::classColumn.data(), Section::allowedColumn.data(),
                                   Section::disallowedEverythingColumn.data(),
                                   Section::partlyDisallowedColumn.data()};
    for (int column = 0; column < 4; ++column) {
        auto* header = plainLabel(QString::fromUtf8(headers[column]), table);
        header->setFont(Theme::font(Theme::TextStyle::caption, base));
        Theme::setSecondaryText(*header);
        // The three count headings align right to sit over the right-aligned count cells; the
        // class heading in column 0 keeps the default alignment.
        if (column > 0)
            header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(header, 0, column);
    }
    grid->addWidget(divider(table), 1, 0, 1, 4);
    // The grid row is counted apart from the class index because notes take a row of their own.
    // With two classes, the first having notes, the first class is in row 2, its notes in row 3
    // and the second class in row 4.
    int line = 2;
    for (const auto& row : section.robots->classRows) {
        auto* name = plainLabel(qtText(row.label), table);
        // Assistive technologies read the row as one sentence.
        name->setAccessibleName(qtText(row.accessibleSummary));
        grid->addWidget(name, line, 0);
        grid->addWidget(countCell(locale, row.allowed, table), line, 1);
        grid->addWidget(countCell(locale, row.disallowedEverything, table), line, 2);
        grid->addWidget(countCell(locale, row.partlyDisallowed, table), line, 3);
        ++line;
        // Notes span all four columns, so a long text wraps over the table's full width instead of
        // widening the class column.
        if (row.notes) {
            auto* notes = secondaryNote(qtText(*row.notes), table);
            notes->setObjectName(QStringLiteral("agentClassNotes"));
            notes->setFont(Theme::font(Theme::TextStyle::caption, base));
            grid->addWidget(notes, line, 0, 1, 4);
            ++line;
        }
    }
    // Spare width goes to the class names, which keeps the count columns narrow and together at
    // the right.
    grid->setColumnStretch(0, 1);
    return table;
}

// Serves both the robots.txt signals and the discovery facts; the name becomes the object name
// that tells the two grids apart. An empty list gives an empty widget.
QWidget* factGrid(const char* name, const std::vector<Section::FactRow>& rows, QWidget* parent) {
    auto* facts = new QWidget(parent);
    facts->setObjectName(QString::fromUtf8(name));
    auto* grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(6);
    int line = 0;
    for (const auto& row : rows) {
        auto* label = plainLabel(qtText(row.label), facts);
        Theme::setSecondaryText(*label);
        // Values can wrap onto several lines, so both cells align to the top and the label stays
        // beside the value's first line.
        grid->addWidget(label, line, 0, Qt::AlignTop | Qt::AlignLeft);
        grid->addWidget(selectableLabel(qtText(row.value), facts), line, 1, Qt::AlignTop);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    return facts;
}

} // namespace

AgentReadinessSection::AgentReadinessSection(const std::optional<AgentReadinessReport>& report,
                                             const std::optional<AgentDiscoveryFacts>& discovery,
                                             const AgentReadinessCounts& counts,
                                             const LocaleServices& locale,
                                             const Section::Reach& reach,
                                             std::function<void()> showFindings, QWidget* parent)
    : QWidget(parent) {
    // The labels below take their text as Qt strings, so this local may go when the constructor
    // ends.
    const auto section = Section::make(report, discovery, counts, locale, reach);
    auto* body = new QWidget(this);
    auto* blocks = new QVBoxLayout(body);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(6);

    // Exactly one branch runs: the note when there is no robots.txt result, otherwise the scope
    // note, an optional outcome note, the class table and the signals. This check is what lets
    // classTable read section.robots.
    if (!section.robots) {
        blocks->addWidget(secondaryNote(qtText(section.robotsNote), body));
    } else {
        blocks->addWidget(secondaryNote(qtText(section.robots->scopeNote), body));
        if (section.robots->outcomeNote) {
            auto* note = plainLabel(qtText(*section.robots->outcomeNote), body);
            note->setObjectName(QStringLiteral("agentOutcomeNote"));
            note->setWordWrap(true);
            blocks->addWidget(note);
        }
        blocks->addSpacing(4);
        blocks->addWidget(classTable(section, locale, body));
        blocks->addSpacing(4);
        blocks->addWidget(factGrid("agentSignals", section.robots->signalRows, body));
    }

    blocks->addSpacing(8);
    auto* emerging = plainLabel(qtText(Section::emergingStandardsHeading), body);
    emerging->setFont(Theme::font(Theme::TextStyle::headline, font()));
    blocks->addWidget(emerging);
    if (!section.discovery) {
        blocks->addWidget(secondaryNote(qtText(section.discoveryNote), body));
    } else {
        auto* disclaimer = secondaryNote(qtText(AgentDiscoveryFacts::disclaimer), body);
        disclaimer->setFont(Theme::font(Theme::TextStyle::caption, font()));
        blocks->addWidget(disclaimer);
        blocks->addWidget(factGrid("agentDiscovery", *section.discovery, body));
    }

    blocks->addSpacing(4);
    auto* findings = new QHBoxLayout;
    auto* summary = plainLabel(qtText(section.findingsSummary), body);
    summary->setObjectName(QStringLiteral("agentFindingsSummary"));
    summary->setWordWrap(true);
    // The stretch gives the summary the row's spare width, so it wraps beside the button and the
    // button keeps its own size.
    findings->addWidget(summary, 1);
    if (section.showsFindingsButton) {
        m_button = new QPushButton(qtText(Section::showFindingsTitle), body);
        m_button->setObjectName(QStringLiteral("agentShowFindings"));
        // The callback is moved into the connection and tested at the click, so an empty one
        // leaves a button that does nothing.
        connect(m_button, &QPushButton::clicked, this, [showFindings = std::move(showFindings)] {
            if (showFindings)
                showFindings();
        });
        findings->addWidget(m_button);
    }
    blocks->addLayout(findings);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new DetailSection(qtText(Section::title), body, this));
}

} // namespace vantorel
