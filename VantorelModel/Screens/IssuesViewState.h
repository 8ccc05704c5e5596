#pragma once

// The rules of the issues screen: its own view state (the scope and the
// issue-code filter live in the application model), the visible rows with
// their filters and sort order, the picker entries, the empty states, the
// inspector's content and the context menu. The widget only shows what
// these give and forwards the user's choices to them.

#include <VantorelCore/Display/IssueListFilter.h>
#include <VantorelCore/Display/IssueScope.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelModel/App/ScanContent.h>
#include <VantorelModel/Screens/FindingDetailModel.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class AppModel;
class LocaleServices;

enum class FindingSortKey { severityRank, title, url, detail };

struct FindingSortComparator {
    FindingSortKey key = FindingSortKey::severityRank;
    bool ascending = true;
    bool operator==(const FindingSortComparator&) const = default;
};

// Most significant first.
using FindingSortOrder = std::vector<FindingSortComparator>;

// A header click: the clicked key becomes primary (ascending, or reversed
// when it already was primary) and the earlier keys stay behind it as
// tie-breakers, each key once.
FindingSortOrder afterHeaderClick(const FindingSortOrder& order, FindingSortKey key);

struct IssuesViewState {
    std::optional<Severity> severity;
    std::string search;
    std::optional<PageIndexabilityFilter> indexability;
    // A row id: the finding's position in the loaded findings. Kept as it is
    // when the shown scan changes, so it then names that position in the
    // new scan's findings.
    std::optional<std::int64_t> selection;
    FindingSortOrder sortOrder{FindingSortComparator{}};
    bool showsInspector = true;

    bool operator==(const IssuesViewState&) const = default;
};

// One table row: the finding at position `id` of the loaded findings.
struct FindingRow {
    std::int64_t id = 0;
    const Finding* finding = nullptr;
    bool operator==(const FindingRow&) const = default;
};

// The table's columns in order, with their width bounds in device-independent pixels.
struct FindingColumn {
    std::string_view title;
    FindingSortKey key;
    int minimumWidth; // 0: its title's width
    int idealWidth;
    int maximumWidth; // 0: no maximum
    bool takesRest = false;
    // Its texts tell rows apart (paths, the addresses a detail names): the
    // column has its common width before the titles (ColumnFit).
    bool tellsRowsApart = false;
};
// The detail says most and is the longest: it has the widest ideal and the
// rest of the width, so that it can be read at the window's default size.
// The minimums leave the table no sideways scrolling at the window's
// minimum size beside an inspector that shows a finding.
inline constexpr std::array<FindingColumn, 4> findingColumns{{
    {"Severity", FindingSortKey::severityRank, 80, 92, 110},
    {"Issue", FindingSortKey::title, 100, 200, 0},
    {"Page", FindingSortKey::url, 100, 200, 0, false, true},
    {"Detail", FindingSortKey::detail, 0, 280, 0, true, true},
}};

// What a column shows, one text a row, over every finding of the scan
// rather than the rows a filter leaves, so that filtering never moves the
// columns: for fitting the column to them. The page column's texts are the
// findings' addresses (the table shows their paths); the detail column's
// are the details that name their subject, up to its end (a broken link's
// "Links to " and its address), so that at the window's size the detail
// shows what it names. No texts for the severity.
std::vector<std::string_view> findingColumnTexts(const std::vector<Finding>& findings,
                                                 FindingSortKey column);

// Sort keys of one scan's findings, made once per loaded content: each text
// key as ranks under the localized comparison, computed on first use, so a
// keystroke in the search field sorts by integers. Holds the findings and
// the locale by reference; both must outlive it.
class FindingSortKeys {
public:
    FindingSortKeys(const std::vector<Finding>& findings, const LocaleServices& locale);

    // Negative, zero or positive, as the key orders the findings at the two
    // positions, ascending.
    int compare(FindingSortKey key, std::size_t a, std::size_t b) const;

private:
    const std::vector<std::int64_t>& ranks(FindingSortKey key) const;

    const std::vector<Finding>* m_findings;
    const LocaleServices* m_locale;
    mutable std::array<std::optional<std::vector<std::int64_t>>, 3> m_ranks;
};

IssueListFilter issueListFilter(const IssueScope& scope, std::optional<IssueCode> code,
                                const IssuesViewState& state);

// The findings that pass the filters, in the state's sort order; ties keep
// the loaded order.
std::vector<FindingRow> visibleRows(const ScanContent& content, const IssueScope& scope,
                                    std::optional<IssueCode> code, const IssuesViewState& state,
                                    const FindingSortKeys& keys);

// "Clear Filters" shows while any filter is set; a search of spaces counts.
bool hasActiveFilter(const IssueScope& scope, std::optional<IssueCode> code,
                     const IssuesViewState& state);

// --- Pickers -----------------------------------------------------------------

struct ScopePickerEntry {
    IssueScope scope = IssueScope::seo();
    std::string title; // "Metadata (3)"
    bool dividerBefore = false;
    bool operator==(const ScopePickerEntry&) const = default;
};
// Counted over the whole scan.
std::vector<ScopePickerEntry> scopePickerEntries(const std::vector<Finding>& findings,
                                                 const LocaleServices& locale);

struct SeveritySegment {
    std::optional<Severity> severity; // none: "All"
    std::string title;                // "Warnings 4"
    bool operator==(const SeveritySegment&) const = default;
};
// Counted over the scope, whatever the other filters are.
std::vector<SeveritySegment> severitySegments(const std::vector<Finding>& findings,
                                              const IssueScope& scope,
                                              const LocaleServices& locale);

struct CodePickerEntry {
    std::optional<IssueCode> code; // none: "All issue types"
    std::string title;
    bool dividerBefore = false;
    bool operator==(const CodePickerEntry&) const = default;
};
std::vector<CodePickerEntry> codePickerEntries(const std::vector<Finding>& findings,
                                               const IssueScope& scope);

struct PagesPickerEntry {
    std::optional<PageIndexabilityFilter> filter; // none: "All pages"
    std::string title;
    bool dividerBefore = false;
    bool operator==(const PagesPickerEntry&) const = default;
};
// Counted over the scope; findings without page context count in neither.
std::vector<PagesPickerEntry> pagesPickerEntries(const ScanContent& content,
                                                 const IssueScope& scope,
                                                 const LocaleServices& locale);

inline constexpr std::string_view categoryPickerLabel = "Category";
inline constexpr std::string_view categoryPickerHelp =
    "Agent readiness findings are counted separately from the SEO issue totals.";
inline constexpr std::string_view issuePickerLabel = "Issue";
inline constexpr std::string_view pagesPickerLabel = "Pages";
inline constexpr std::string_view severityPickerLabel = "Severity";
inline constexpr std::string_view searchPrompt = "Filter by URL or text";
inline constexpr std::string_view clearFiltersTitle = "Clear Filters";
inline constexpr std::string_view hideDetailsHelp = "Hide details";
inline constexpr std::string_view showDetailsHelp = "Show details";

// --- What stands under the filter bar -----------------------------------------

enum class IssuesEmptyState {
    noIssues,
    noAgentReadinessFindings,
    noSEOIssues,
    noMatchingIssues,
    // In place of the first two when the scan analysed no page: nothing was
    // looked at, so nothing was found.
    noPageRead,
    agentReadinessNotChecked,
};

struct EmptyStateTexts {
    std::string_view title;
    std::string_view symbol;
    std::string_view message;
    std::optional<std::string_view> actionTitle;
};
EmptyStateTexts emptyStateTexts(IssuesEmptyState state);

// None while at least one row is visible. `scan`: the content's scan, whose
// summary says whether it analysed any page.
std::optional<IssuesEmptyState> emptyState(const ScanContent& content, const IssueScope& scope,
                                           std::size_t visibleRowCount, const ScanRecord& scan);

// The button of an empty state: a scope change, or clearFilters.
void runEmptyStateAction(IssuesEmptyState state, IssuesViewState& view, AppModel& model);

// Severity, issue code, scope, Pages, search, in this order; the selection,
// sort order and inspector stay.
void clearFilters(IssuesViewState& view, AppModel& model);

// A category scope without findings in this scan falls back to the SEO scope.
void ensureScopeIsOffered(AppModel& model, const ScanContent& content);

// --- Inspector and context menu ----------------------------------------------

inline constexpr EmptyStateTexts selectIssueTexts{
    "Select an issue", "sidebar.right", "See why it matters and how to fix it.", std::nullopt};

// The selected visible row's finding with what the detail needs, or none
// ("Select an issue") when nothing visible is selected.
std::optional<FindingDetailModel> inspectorContent(const ScanContent& content,
                                                   const std::vector<FindingRow>& rows,
                                                   std::optional<std::int64_t> selection);

struct FindingContextMenu {
    std::string url;
    IssueCode code = IssueCode::titleMissing;
    std::string showOnlyTitle; // "Show Only “Missing title”"

    static constexpr std::string_view openTitle = "Open Page in Browser";
    static constexpr std::string_view copyURLTitle = "Copy URL";
};
// None (an empty menu) for a row that is not visible.
std::optional<FindingContextMenu> contextMenu(const std::vector<FindingRow>& rows,
                                              std::int64_t rowID);

} // namespace vantorel
