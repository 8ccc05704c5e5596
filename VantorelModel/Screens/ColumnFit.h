#pragma once

// How the result screens' tables (findings, pages) share their width among
// their columns, and which of a scan's texts are worth measuring for it.
// Pure: the widths of texts come from the caller, which measures them in
// the table's font.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vantorel::ColumnFit {

// The share of a column's rows whose texts its common width shows whole.
inline constexpr double commonShare = 0.9;

// A column's widths in pixels. A column without an ideal width, or one that
// `takesRest`, is one that takes what the others leave; the table's layer
// raises its minimum to its title's width. `needed`, when known, is what the
// column's widest text takes: the column grows no wider than that (nor than its
// maximum), so that the room goes to the columns whose texts are still cut. For
// a column that `takesRest` it is no bound, since only the start of its texts
// was measured (a detail up to the address it names): it has that width, where
// it fits whole, right after the common widths of the columns whose texts tell
// rows apart. `common`, when known, is what most of its texts take (the common
// paths of a scan, say, beside a few long ones): the column has that much,
// where it fits, before any column grows towards its ideal. A column whose
// texts `tellRowsApart` (paths, the addresses a detail names) has it before one
// whose texts repeat from row to row (titles).
struct Bounds {
    int minimum = 0;
    int ideal = 0;
    std::optional<int> maximum;
    std::optional<int> needed;
    bool takesRest = false;
    std::optional<int> common;
    bool tellsRowsApart = false;

    bool free() const { return ideal == 0 || takesRest; }
    bool operator==(const Bounds&) const = default;
};

// What a column's texts take, as measured; none: not measured.
struct TextWidths {
    std::optional<int> needed;
    std::optional<int> common;

    bool operator==(const TextWidths&) const = default;
};

// The columns' widths in `available` pixels. Below the sum of the minimums each
// column keeps its minimum and the table scrolls sideways. Above them, the
// columns get their common widths (never beyond their maximums or what their
// texts need): first those whose texts tell rows apart, then what the texts of
// a column that takes the rest need, then the others' common widths, each from
// the first column on, and each whole or not at all, for a text cut anyway
// would take the room another column shows its texts in. The width left is
// shared in proportion to each column's range from what it has to its ideal (or
// its common width); a column without an ideal counts as wide as the widest
// ideal there, so it narrows with the others instead of being squeezed to
// nothing. Beyond the ideals the rest goes to the columns that take it (or have
// no ideal), whatever their texts need; with none, to those that neither a
// maximum nor their texts bound, in proportion to their ideals. The widths add
// up to `available` unless the minimums are wider, or every column has reached
// its maximum or what its texts need.
std::vector<int> fittedWidths(std::vector<Bounds> columns, int available);

// A column width the user dragged, kept within the column's bounds.
int boundedWidth(int width, int minimum, std::optional<int> maximum);

// The `count` longest of `texts` (in bytes), without repeats: the ones worth
// measuring for what a column needs, where measuring ten thousand would
// cost more than it tells.
std::vector<std::string_view> longestTexts(std::vector<std::string_view> texts,
                                           std::size_t count = 24);

// The texts that set a column's common width: of the `share` of `texts`
// that are shortest (in bytes), the `count` longest, without repeats. A few
// long texts beyond them are cut instead of widening the column.
std::vector<std::string_view> commonTexts(std::vector<std::string_view> texts,
                                          double share = commonShare, std::size_t count = 24);

} // namespace vantorel::ColumnFit
