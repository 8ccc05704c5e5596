/*
 * Builds the pages table of a scan, from the loaded content to the text of each cell. pageRows
 * joins every page with its issue count and link metrics, visiblePageRows filters and sorts those
 * rows, and pageCell words them column by column. inspectedPage then gathers the details of the
 * selected row. Rows hold pointers to the pages inside ScanContent, so the content must outlive
 * them and its page list must not change while they are in use.
 */
#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/PagesView.h>

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>

namespace vantorel {

namespace {

constexpr std::string_view emDash = "\u2014";

// A row with its text keys in the form the order compares (NFC), made once
// per row rather than once per comparison. Small, so that the sort moves
// little: a key that differs from its text lives in the keys' storage.
struct SortEntry {
    // Points into the rows passed to visiblePageRows, which must stay in place until the sorted
    // copies have been made.
    const PageRow* row = nullptr;
    std::string_view urlKey;
    std::string_view titleKey;
};

// Compares instead of subtracting, because a difference can overflow or change sign when narrowed
// to int: the maximum that sortDepth returns, minus 2, would typically narrow to -3 and put the
// unknown depth first.
template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Only the sign of the result counts, as the text comparisons may return any magnitude. They go
// byte by byte, so "Z" comes before "a". The url and title cases rely on visiblePageRows having
// filled the keys for that column.
int compareBy(PagesColumn column, const SortEntry& a, const SortEntry& b) {
    switch (column) {
    case PagesColumn::status:
        return threeWay(a.row->statusCode(), b.row->statusCode());
    case PagesColumn::url:
        return a.urlKey.compare(b.urlKey);
    case PagesColumn::title:
        return a.titleKey.compare(b.titleKey);
    case PagesColumn::issues:
        return threeWay(a.row->issues, b.row->issues);
    case PagesColumn::inlinks:
        return threeWay(a.row->sortInlinks(), b.row->sortInlinks());
    case PagesColumn::depth:
        return threeWay(a.row->sortDepth(), b.row->sortDepth());
    }
    return 0;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// The needle must already be lowercase, as pagesFilterNeedle makes it, since only the row's texts
// are lowercased here. Both conditions apply together: a row matching the search is still dropped
// when only rows with issues are wanted and it has none.
bool keptByFilter(const PageRow& row, bool onlyWithIssues, std::string_view needle) {
    if (onlyWithIssues && row.issues <= 0)
        return false;
    if (needle.empty())
        return true;
    return contains(Text::lowercased(row.url()), needle) ||
           contains(Text::lowercased(row.sortTitle()), needle);
}

PageCell absentCell(std::optional<std::string> help = std::nullopt) {
    return {.text = std::string(emDash), .role = CellTextRole::secondary, .help = std::move(help)};
}

} // namespace

// The view refers to the page's own string. A page without a title counts as empty: it comes
// before titled ones in ascending order, and no search text matches it by title.
std::string_view PageRow::sortTitle() const {
    return page->title ? std::string_view(*page->title) : std::string_view();
}

// An unknown depth becomes the largest number, so such pages come last in ascending order and
// first in descending order. The value is for sorting only; pageCell shows a dash instead.
std::int64_t PageRow::sortDepth() const {
    if (links && links->clickDepth)
        return *links->clickDepth;
    return std::numeric_limits<std::int64_t>::max();
}

// A null pointer means the content has not been loaded yet, which is different from loaded content
// without pages.
PagesBody pagesBody(const ScanContent* content) {
    if (content == nullptr)
        return PagesBody::loading;
    return content->pages.empty() ? PagesBody::noPages : PagesBody::table;
}

std::vector<PageRow> pageRows(const ScanContent& content) {
    // Counting once up front spares a pass over all findings for each page. The keys are views of
    // the findings' own URLs, so the map must not outlive the content.
    std::unordered_map<std::string_view, std::int64_t> issuesByURL;
    for (const Finding& finding : content.findings)
        ++issuesByURL[finding.url];

    std::vector<PageRow> rows;
    rows.reserve(content.pages.size());
    // The loop has to bind by reference, because the row keeps the page's address; a copy would
    // leave it pointing at a dead local.
    for (const PageSnapshot& page : content.pages) {
        PageRow row{.page = &page};
        if (const auto count = issuesByURL.find(page.url); count != issuesByURL.end())
            row.issues = count->second;
        // A page without metrics keeps `links` unset, and its inlinks and depth cells then show a
        // dash, not 0.
        if (const auto metrics = content.linkMetrics.find(page.url);
            metrics != content.linkMetrics.end())
            row.links = metrics->second;
        rows.push_back(row);
    }
    return rows;
}

// "  Pricing " becomes "pricing". A search of spaces and tabs alone becomes empty, which
// keptByFilter takes as no search.
std::string pagesFilterNeedle(std::string_view search) {
    return Text::lowercased(Text::trimSpacesAndTabs(search));
}

std::vector<PageRow> visiblePageRows(const std::vector<PageRow>& rows, const PagesView& view) {
    const std::string needle = pagesFilterNeedle(view.search);
    // Looks through the whole sort order, not just its first column, because later columns break
    // ties and need their keys too. Keys for columns not sorted by are left empty, which saves
    // normalising them.
    const auto sortsBy = [&](PagesColumn column) {
        return std::any_of(view.sortOrder.begin(), view.sortOrder.end(),
                           [&](const PageSortComparator& c) { return c.column == column; });
    };
    const bool needsURLKey = sortsBy(PagesColumn::url);
    const bool needsTitleKey = sortsBy(PagesColumn::title);

    // A deque, so that the views into it stay valid while it grows.
    std::deque<std::string> keys;
    // Stores a string only when normalising changes the text; otherwise it returns the view it was
    // given, which relies on the row's own text staying alive through the sort.
    const auto key = [&](std::string_view text) -> std::string_view {
        if (auto normalised = Text::standardOrderKeyIfDifferent(text))
            return keys.emplace_back(std::move(*normalised));
        return text;
    };
    std::vector<SortEntry> entries;
    entries.reserve(rows.size());
    for (const PageRow& row : rows) {
        if (!keptByFilter(row, view.onlyWithIssues, needle))
            continue;
        entries.push_back({.row = &row,
                           .urlKey = needsURLKey ? key(row.url()) : std::string_view(),
                           .titleKey = needsTitleKey ? key(row.sortTitle()) : std::string_view()});
    }

    // The first column that differs decides. With issues descending, then URL ascending, rows of
    // 3, 5 and 3 issues give the 5 first and then the two 3s by URL.
    std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        for (const PageSortComparator& comparator : view.sortOrder) {
            const int order = compareBy(comparator.column, a, b);
            if (order != 0)
                return comparator.ascending ? order < 0 : order > 0;
        }
        // Equal rows must compare as false both ways, as the sort requires; being stable, it then
        // leaves them in the order of `rows`. An empty sort order therefore changes nothing.
        return false;
    });

    std::vector<PageRow> visible;
    visible.reserve(entries.size());
    for (const SortEntry& entry : entries)
        visible.push_back(*entry.row);
    return visible;
}

// Clicking the leading column flips its direction; any other column moves to the front, ascending,
// and the earlier ones stay behind it as tie breakers. From URL, a click on Depth gives Depth then
// URL, and a second click turns only Depth around.
std::vector<PageSortComparator> sortOrderAfterClick(std::vector<PageSortComparator> order,
                                                    PagesColumn column) {
    if (!order.empty() && order.front().column == column) {
        order.front().ascending = !order.front().ascending;
        return order;
    }
    // Removing the column before inserting it keeps it from standing in the order twice, with an
    // old direction further back.
    std::erase_if(order, [&](const PageSortComparator& c) { return c.column == column; });
    order.insert(order.begin(), PageSortComparator{.column = column, .ascending = true});
    return order;
}

// Status 0 stands for a fetch without a response, so the cell says "Error" and the tooltip carries
// the fetch error, or a general text when there is none.
PageCell statusCodeCell(const PageSnapshot& page) {
    if (page.statusCode == 0)
        return {.text = "Error",
                .role = CellTextRole::red,
                .help = page.fetchError.value_or("No response")};
    // Red is the starting value, so it covers whatever lies outside 200 to 399: 204 is primary,
    // 301 orange, 404 and 503 red.
    CellTextRole role = CellTextRole::red;
    if (page.statusCode >= 200 && page.statusCode <= 299)
        role = CellTextRole::primary;
    else if (page.statusCode >= 300 && page.statusCode <= 399)
        role = CellTextRole::orange;
    return {.text = Text::integerText(page.statusCode), .role = role};
}

PageCell pageCell(const PageRow& row, PagesColumn column, const LocaleServices& locale) {
    switch (column) {
    case PagesColumn::status:
        return statusCodeCell(*row.page);
    case PagesColumn::url:
        return {.text = displayPath(row.url()), .help = row.url()};
    case PagesColumn::title:
        if (!row.page->title)
            return absentCell();
        return {.text = *row.page->title};
    case PagesColumn::issues:
        return {.text = locale.groupedInteger(row.issues),
                .role = row.issues > 0 ? CellTextRole::primary : CellTextRole::secondary};
    case PagesColumn::inlinks:
        if (!row.links)
            return absentCell();
        return {.text = Text::integerText(row.links->inlinks)};
    case PagesColumn::depth:
        // Metrics can exist without a depth, so both are tested. A depth of 0 is a real value and
        // is shown as "0", not as a dash.
        if (!row.links || !row.links->clickDepth)
            return absentCell("No followed internal link from the start URL reaches this page.");
        return {.text = Text::integerText(*row.links->clickDepth),
                .help = "Clicks from the start URL"};
    }
    return {};
}

// The column's numeric value is the index, so the entries must stand in the order in which
// PagesColumn declares its values. The array is built once and lives on, so the returned reference
// stays valid.
const PagesHeader& pagesHeader(PagesColumn column) {
    static const std::array<PagesHeader, pagesColumnCount> headers{{
        {.title = "Status",
         .numeric = true,
         .minimumWidth = 54,
         .idealWidth = 64,
         .maximumWidth = 80},
        // Paths share their start and are cut in the middle; the title is
        // read whole, so it has the wider ideal and the rest of the width.
        {.title = "URL", .minimumWidth = 100, .idealWidth = 240, .tellsRowsApart = true},
        {.title = "Title", .minimumWidth = 120, .idealWidth = 300, .takesRest = true},
        {.title = "Issues",
         .numeric = true,
         .minimumWidth = 50,
         .idealWidth = 60,
         .maximumWidth = 80},
        {.title = "Inlinks",
         .numeric = true,
         .minimumWidth = 50,
         .idealWidth = 60,
         .maximumWidth = 80},
        {.title = "Depth",
         .numeric = true,
         .minimumWidth = 44,
         .idealWidth = 54,
         .maximumWidth = 70},
    }};
    return headers[static_cast<std::size_t>(column)];
}

PagesCountTexts pagesCountTexts(std::int64_t visibleRows, std::int64_t loadedPages,
                                const LocaleServices& locale) {
    // The word follows the number it stands after: "1 of 12 pages", "1 page".
    return {.full = locale.groupedInteger(visibleRows) + " of " +
                    locale.groupedCount(loadedPages, "page", "pages"),
            .brief = locale.groupedCount(visibleRows, "page", "pages")};
}

// Searches the visible rows, not all pages, so a selected page that the filter hides gives
// nothing.
std::optional<PageDetailInput> inspectedPage(const ScanContent& content,
                                             const std::vector<PageRow>& visibleRows,
                                             const std::optional<std::string>& selection) {
    if (!selection)
        return std::nullopt;
    const auto row = std::find_if(visibleRows.begin(), visibleRows.end(),
                                  [&](const PageRow& r) { return r.url() == *selection; });
    if (row == visibleRows.end())
        return std::nullopt;

    // The input points to the page and the facts inside `content`, while the findings are copied
    // into it.
    PageDetailInput input{.page = row->page, .facts = &content.facts};
    for (const Finding& finding : content.findings)
        if (finding.url == row->url())
            input.findings.push_back(finding);
    // pageDetailSections expects findings in report order and does not sort them, so it has to
    // happen here.
    Finding::sort(input.findings);
    if (const auto status = content.indexingStatus.find(row->url());
        status != content.indexingStatus.end())
        input.indexingStatus = status->second;
    return input;
}

} // namespace vantorel
