#include <Vantorel/Kit/RowTable.h>

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace vantorel::RowTable {

void setUp(QTableView& table, int rowPadding) {
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setWordWrap(false);
    table.setShowGrid(false);
    table.setAlternatingRowColors(true);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + rowPadding);
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
}

int boundedWidth(int width, int minimum, std::optional<int> maximum) {
    const int bounded = std::max(width, minimum);
    return maximum ? std::min(bounded, *maximum) : bounded;
}

} // namespace vantorel::RowTable
