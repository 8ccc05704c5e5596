#pragma once

// The result screens' tables of rows (findings, pages): whole-row single
// selection, one line per row, Tab that goes on to the next control, a
// clickable header that shows the sort order, a fixed row height, because
// measuring rows would touch every one of ten thousand, and columns that
// share the table's width within their bounds (ColumnFit).

#include <VantorelModel/Screens/ColumnFit.h>

#include <QString>
#include <functional>
#include <string_view>
#include <vector>

class QTableView;

namespace vantorel::RowTable {

// `rowPadding` is added to the font's line height for each row. The
// columns follow `columns`, one entry per model column: fitted to the
// table's width whenever it changes, a dragged one kept within its bounds.
void setUp(QTableView& table, int rowPadding, std::vector<ColumnFit::Bounds> columns);

// What the columns' texts take, one entry per column, from now on; the
// columns are fitted again. A drag stays within the bounds given to setUp,
// whatever the texts take.
void setTextWidths(QTableView& table, std::vector<ColumnFit::TextWidths> widths);

// The width a cell of `table` takes to show the widest of `texts` whole.
int neededWidth(const QTableView& table, const std::vector<QString>& texts);
// What a column of `table` whose rows show `texts` (one a row, as `shown`
// writes them) needs for its widest text and for its common ones.
ColumnFit::TextWidths textWidths(const QTableView& table, std::vector<std::string_view> texts,
                                 const std::function<QString(std::string_view)>& shown);

} // namespace vantorel::RowTable
