#pragma once

// The result screens' tables of rows (findings, pages): whole-row single
// selection, one line per row, a clickable sort header, and a fixed row
// height, because measuring rows would touch every one of ten thousand.

#include <optional>

class QTableView;

namespace vantorel::RowTable {

// `rowPadding` is added to the font's line height for each row.
void setUp(QTableView& table, int rowPadding);

// A column width the user dragged, kept within the column's bounds.
int boundedWidth(int width, int minimum, std::optional<int> maximum);

} // namespace vantorel::RowTable
