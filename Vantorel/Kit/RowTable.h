#pragma once

// The result screens' tables of rows (findings, pages): whole-row single
// selection, one line per row, Tab that goes on to the next control, a
// clickable header that shows the sort order, a fixed row height, because
// measuring rows would touch every one of ten thousand, and columns that
// share the table's width within their bounds.

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class QTableView;

namespace vantorel::RowTable {

// A column's widths in pixels. A column without an ideal width, or one
// that `takesRest`, is one that takes what the others leave; its minimum is
// at least its title's width. `needed`, when known, is what the column's
// widest text takes: the column grows no wider than that (nor than its
// maximum), so that the room goes to the columns whose texts are still cut.
struct ColumnBounds {
    int minimum = 0;
    int ideal = 0;
    std::optional<int> maximum;
    std::optional<int> needed;
    bool takesRest = false;

    bool free() const { return ideal == 0 || takesRest; }
    bool operator==(const ColumnBounds&) const = default;
};

// `rowPadding` is added to the font's line height for each row. The
// columns follow `columns`, one entry per model column: fitted to the
// table's width whenever it changes, a dragged one kept within its bounds.
void setUp(QTableView& table, int rowPadding, std::vector<ColumnBounds> columns);

// What the columns' texts need, one entry per column (none: not measured),
// from now on; the columns are fitted again. A drag stays within the bounds
// given to setUp, whatever the texts need.
void setNeededWidths(QTableView& table, std::vector<std::optional<int>> needed);

// The width a cell of `table` takes to show the widest of `texts` whole.
int neededWidth(const QTableView& table, const std::vector<QString>& texts);
// The `count` longest of `texts` (in bytes), without repeats: the ones worth
// measuring, where measuring ten thousand would cost more than it tells.
std::vector<std::string_view> longestTexts(std::vector<std::string_view> texts,
                                           std::size_t count = 24);

// The columns' widths in `available` pixels. Below the sum of the minimums
// each column keeps its minimum and the table scrolls sideways. Up to the
// ideals, the width above the minimums is shared in proportion to each
// column's range from minimum to ideal; a column without an ideal counts
// as wide as the widest ideal there, so it narrows with the others instead
// of being squeezed to nothing. Beyond the ideals the rest goes to the
// columns without an ideal, or, with none, to those without a maximum in
// proportion to their ideals. What a column's texts need bounds it as its
// maximum does. The widths add up to `available` unless the minimums are
// wider, or every column has reached its maximum.
std::vector<int> fittedWidths(std::vector<ColumnBounds> columns, int available);

// A column width the user dragged, kept within the column's bounds.
int boundedWidth(int width, int minimum, std::optional<int> maximum);

} // namespace vantorel::RowTable
