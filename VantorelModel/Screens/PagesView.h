#pragma once

// The rules of the pages screen: its view state, the rows it derives from a
// loaded scan, the filter and the multi-key sort, the texts and colour roles
// of the cells, the count line and what the inspector shows. Pure and
// Qt-free; the widgets lay out what these functions give.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>
#include <VantorelModel/App/ScanContent.h>
#include <VantorelStore/Export/PageLinkMetrics.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class LocaleServices;

// One table row, built afresh on every update. `page` points into the
// ScanContent the rows were built from, which must outlive them.
struct PageRow {
    const PageSnapshot* page = nullptr;
    std::int64_t issues = 0; // findings whose URL equals the page URL exactly
    std::optional<PageLinkMetrics> links;

    // The sort keys, one per column.
    std::int64_t statusCode() const { return page->statusCode; }
    const std::string& url() const { return page->url; }
    std::string_view sortTitle() const;
    std::int64_t sortInlinks() const { return links ? links->inlinks : -1; }
    std::int64_t sortDepth() const;
};

// The table's columns in display order; each sorts by its own key.
enum class PagesColumn { status, url, title, issues, inlinks, depth };

inline constexpr int pagesColumnCount = 6;

struct PageSortComparator {
    PagesColumn column = PagesColumn::url;
    bool ascending = true;

    bool operator==(const PageSortComparator&) const = default;
};

// View state; a new screen starts from these values.
struct PagesView {
    std::string search;
    std::optional<std::string> selection; // URL of the selected row
    // Most significant first.
    std::vector<PageSortComparator> sortOrder{PageSortComparator{}};
    bool showsInspector = true;
    bool onlyWithIssues = false;

    bool operator==(const PagesView&) const = default;
};

// Which of the three states the screen is in.
enum class PagesBody { loading, noPages, table };
PagesBody pagesBody(const ScanContent* content);

// One row per loaded page, in loaded order.
std::vector<PageRow> pageRows(const ScanContent& content);

// The rows the filters keep, sorted by the view's sort order; rows equal on
// every comparator keep their order in `rows`.
std::vector<PageRow> visiblePageRows(const std::vector<PageRow>& rows, const PagesView& view);

// The search text trimmed of spaces and tabs (not line breaks), lower-cased.
std::string pagesFilterNeedle(std::string_view search);

// A header click: the clicked column becomes the first comparator, ascending,
// with the earlier comparators behind it as tie-breakers; clicking the
// column that is already first reverses its direction.
std::vector<PageSortComparator> sortOrderAfterClick(std::vector<PageSortComparator> order,
                                                    PagesColumn column);

// The colour a cell's text is drawn in.
enum class CellTextRole { primary, secondary, orange, red };

struct PageCell {
    std::string text;
    CellTextRole role = CellTextRole::primary;
    std::optional<std::string> help; // tooltip; data, shown as plain text

    bool operator==(const PageCell&) const = default;
};

// The Status cell of a page.
PageCell statusCodeCell(const PageSnapshot& page);
// Any cell of a row.
PageCell pageCell(const PageRow& row, PagesColumn column, const LocaleServices& locale);

struct PagesHeader {
    std::string title;
    bool numeric = false; // digits of equal width, right-aligned

    // Widths in pixels; no maximum means the column may grow without limit.
    int minimumWidth = 0;
    int idealWidth = 0;
    std::optional<int> maximumWidth;
    // Its texts tell rows apart (the paths): the column has its common
    // width before the others grow (ColumnFit).
    bool tellsRowsApart = false;
    // It has the width the others leave (the title).
    bool takesRest = false;
};
const PagesHeader& pagesHeader(PagesColumn column);

// The count line: the long form, and the short one for when it does not fit.
struct PagesCountTexts {
    std::string full;
    std::string brief;

    bool operator==(const PagesCountTexts&) const = default;
};
PagesCountTexts pagesCountTexts(std::int64_t visibleRows, std::int64_t loadedPages,
                                const LocaleServices& locale);

// What the page detail is built with.
struct PageDetailInput {
    const PageSnapshot* page = nullptr;
    std::vector<Finding> findings; // on the page URL, in report order
    const CrawlFacts* facts = nullptr;
    std::optional<PageIndexingStatus> indexingStatus;
};

// The detail of the selected row among the visible ones; nothing (the
// "Select a page" state) without a selection or when the filters hide it.
std::optional<PageDetailInput> inspectedPage(const ScanContent& content,
                                             const std::vector<PageRow>& visibleRows,
                                             const std::optional<std::string>& selection);

} // namespace vantorel
