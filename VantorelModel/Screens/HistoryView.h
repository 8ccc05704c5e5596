#pragma once

// The history screen's rules: the list of a website's scans with the one
// the website shows marked, the selection capped at two, the bar's buttons,
// the pair a comparison gets, and the delete confirmation. Pure functions
// over the model's scan list and the screen's view state, apart from the
// three actions that write to the model (showing a scan, deleting one).
// Main thread, like the model.

#include <VantorelCore/Findings/Severity.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel {

// One row of the scan list.
struct ScanHistoryRow {
    ScanRecord scan;
    bool isShown = false; // the scan the website's result screens show

    bool operator==(const ScanHistoryRow&) const = default;
};

// What a row shows after its date and status lines: the counts of a scan
// with a summary, progress for a running one, or nothing.
struct ScanHistorySeverityCount {
    Severity severity = Severity::info;
    std::string count;              // grouped
    std::string accessibilityLabel; // plain count, a space, the severity word
    bool operator==(const ScanHistorySeverityCount&) const = default;
};
struct ScanHistoryCounts {
    std::string pages;                                  // "N pages", N grouped
    std::array<ScanHistorySeverityCount, 4> severities; // critical, high, warning, info
    bool operator==(const ScanHistoryCounts&) const = default;
};
struct ScanHistorySpinner {
    bool operator==(const ScanHistorySpinner&) const = default;
};
struct ScanHistoryNothing {
    bool operator==(const ScanHistoryNothing&) const = default;
};
using ScanHistoryTrailing = std::variant<ScanHistoryCounts, ScanHistorySpinner, ScanHistoryNothing>;

// The texts of one row.
struct ScanHistoryRowTexts {
    std::string startedAt; // abbreviated date and short time
    bool showsShownMark = false;
    // The status label, then " · JavaScript rendered" when rendering was on,
    // or renderingFailedSuffix when no page could be rendered; nothing more
    // when no page was read to render.
    std::string statusLine;
    ScanHistoryTrailing trailing;
    bool operator==(const ScanHistoryRowTexts&) const = default;
};

class HistoryView {
public:
    // The earlier and the later scan of a comparison.
    struct ComparisonRequest {
        ScanRecord base;
        ScanRecord head;

        // The sheet is presented per identity: base id then head id, no separator.
        std::string id() const { return base.id + head.id; }
        bool operator==(const ComparisonRequest&) const = default;
    };

    using SeverityCount = ScanHistorySeverityCount;
    using Counts = ScanHistoryCounts;
    using Spinner = ScanHistorySpinner;
    using Nothing = ScanHistoryNothing;
    using Trailing = ScanHistoryTrailing;
    using RowTexts = ScanHistoryRowTexts;

    static constexpr std::string_view compareHelpText = "Compare the two selected scans.";
    static constexpr std::string_view defaultHelpText =
        "Select a scan to show it, or two to compare them.";
    static constexpr std::string_view showScanTitle = "Show Scan";
    static constexpr std::string_view compareTitle = "Compare";
    static constexpr std::string_view deleteMenuTitle = "Delete Scan\u2026";
    static constexpr std::string_view shownMark = "Shown";
    static constexpr std::string_view renderedSuffix = " \u00b7 JavaScript rendered";
    static constexpr std::string_view renderingFailedSuffix = " \u00b7 JavaScript rendering failed";
    static constexpr std::string_view deleteConfirmationTitle = "Delete this scan?";
    static constexpr std::string_view deleteConfirmationMessage =
        "Its pages and findings are removed from this computer.";
    static constexpr std::string_view deleteConfirmButton = "Delete Scan";

    explicit HistoryView(std::string projectID)
        : m_projectID(std::move(projectID)) {}

    const std::string& projectID() const { return m_projectID; }

    // --- The list --------------------------------------------------------------

    // The website's scans in the model's order (newest first), each marked
    // when it is the scan the website shows.
    std::vector<ScanHistoryRow> rows(const AppModel& model) const;
    static std::vector<ScanHistoryRow> rows(const std::vector<ScanRecord>& scans,
                                            const std::optional<std::string>& shownScanID);
    static RowTexts texts(const ScanHistoryRow& row, const LocaleServices& locale);

    // --- Selection -------------------------------------------------------------

    const std::set<std::string>& selection() const { return m_selection; }
    // A user's change: three or more identifiers leave only the first two
    // of the set (ascending identifier order), whichever row was clicked.
    void setSelection(std::set<std::string> selection);
    static std::set<std::string> capped(std::set<std::string> selection);

    // The listed scans whose identifiers are selected, in list order.
    std::vector<ScanRecord> selectedScans(const std::vector<ScanHistoryRow>& rows) const;

    std::string_view helpText() const;
    bool isShowScanEnabled(const std::vector<ScanHistoryRow>& rows) const;
    bool isCompareEnabled(const std::vector<ScanHistoryRow>& rows) const;
    // A row's context menu items: neither acts on a running scan.
    static bool isRowActionEnabled(const ScanRecord& scan);

    // --- Actions ---------------------------------------------------------------

    // "Show Scan" in the bar: pins the one selected identifier and switches
    // to the overview. Nothing without exactly one identifier.
    void showSelectedScan(AppModel& model) const;
    // "Show Scan" in a row's menu.
    void showScan(AppModel& model, const std::string& scanID) const;

    const std::optional<ComparisonRequest>& comparison() const { return m_comparison; }
    // "Compare": the two selected scans, earlier start first; at equal start
    // times the one listed higher is the base. Sets nothing unless exactly
    // two selected scans are listed.
    void compare(const std::vector<ScanHistoryRow>& rows);
    static std::optional<ComparisonRequest> comparePair(std::vector<ScanRecord> selected);
    // The sheet closed.
    void clearComparison() { m_comparison.reset(); }

    const std::optional<ScanRecord>& pendingDelete() const { return m_pendingDelete; }
    // "Delete Scan…" in a row's menu.
    void requestDelete(const ScanRecord& scan) { m_pendingDelete = scan; }
    // "Delete Scan" in the confirmation: the model deletes in the background,
    // and the confirmation closes at once.
    void confirmDelete(AppModel& model);
    // Cancel or Escape.
    void cancelDelete() { m_pendingDelete.reset(); }

private:
    std::string m_projectID;
    std::set<std::string> m_selection;
    std::optional<ComparisonRequest> m_comparison;
    std::optional<ScanRecord> m_pendingDelete;
};

} // namespace vantorel
