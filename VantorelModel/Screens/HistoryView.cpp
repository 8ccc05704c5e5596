/*
 * Turns a project's scans into history rows and decides which actions the selected ones allow.
 * rows() joins the model's scan list with the scan now displayed, and the resulting vector feeds
 * texts() and the selection checks, which match scans by id. Two selected scans become a
 * comparison request, the earlier one first. A deletion stays pending until confirmDelete hands it
 * to the model.
 */
#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/Screens/HistoryView.h>
#include <VantorelModel/Screens/ScreenTexts.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vantorel {

namespace {

// The words of the counts' accessibility labels, for one and for any other
// count: "Warnings" here, unlike the badges' "Warning".
struct SeverityWord {
    Severity severity;
    std::string_view singular;
    std::string_view plural;
};
// texts() fills counts.severities by the index in this table, so the order here is the order of
// the counts and the two sizes must agree.
constexpr std::array<SeverityWord, 4> severityWords{{
    {Severity::critical, "Critical", "Critical"},
    {Severity::high, "High", "High"},
    {Severity::warning, "Warning", "Warnings"},
    {Severity::info, "Info", "Info"},
}};

std::int64_t countOf(const ScanSummary& summary, Severity severity) {
    switch (severity) {
    case Severity::critical:
        return summary.critical;
    case Severity::high:
        return summary.high;
    case Severity::warning:
        return summary.warning;
    case Severity::info:
        return summary.info;
    }
    // The switch has no default, so compilers can warn when a severity is added; this return
    // covers a value outside the enumerators.
    return 0;
}

// The pointer refers into the caller's vector and holds only while that vector is unchanged. An id
// that is not listed gives null.
const ScanRecord* listedScan(const std::vector<ScanHistoryRow>& rows, const std::string& id) {
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const ScanHistoryRow& row) { return row.scan.id == id; });
    return found == rows.end() ? nullptr : &found->scan;
}

} // namespace

std::vector<ScanHistoryRow> HistoryView::rows(const AppModel& model) const {
    // An empty list that outlives the call, so both sides of the conditional below are lvalues of
    // the same type and no scan list is copied. A project without an entry gives no rows.
    static const std::vector<ScanRecord> none;
    const auto& byProject = model.scansByProject();
    const auto listed = byProject.find(m_projectID);
    std::optional<std::string> shownID;
    if (const auto shown = model.displayedScan(m_projectID))
        shownID = shown->id;
    return rows(listed == byProject.end() ? none : listed->second, shownID);
}

std::vector<ScanHistoryRow> HistoryView::rows(const std::vector<ScanRecord>& scans,
                                              const std::optional<std::string>& shownScanID) {
    std::vector<ScanHistoryRow> result;
    result.reserve(scans.size());
    // Keeps the order of the scans. Without a shown id no row is marked.
    for (const ScanRecord& scan : scans)
        result.push_back({scan, shownScanID && *shownScanID == scan.id});
    return result;
}

HistoryView::RowTexts HistoryView::texts(const ScanHistoryRow& row, const LocaleServices& locale) {
    const ScanRecord& scan = row.scan;
    RowTexts texts;
    texts.startedAt = locale.dateTime(scan.startedAt);
    texts.showsShownMark = row.isShown;
    texts.statusLine = statusText(scan);
    // A suffix appears only when rendering was switched on and there was something to render.
    if (scan.renderJavaScript && !nothingToRender(scan))
        texts.statusLine +=
            renderingFailedOnEveryPage(scan) ? renderingFailedSuffix : renderedSuffix;
    // The summary is tested before the status, so a running scan that already has one shows counts
    // and not the spinner. A scan that has ended without a summary shows nothing.
    if (scan.summary) {
        Counts counts;
        counts.pages = locale.groupedCount(scan.summary->pagesAnalyzed, "page", "pages");
        for (std::size_t index = 0; index < severityWords.size(); ++index) {
            const SeverityWord& word = severityWords[index];
            const std::int64_t count = countOf(*scan.summary, word.severity);
            counts.severities[index] = {word.severity, locale.groupedInteger(count),
                                        Text::countedText(count, word.singular, word.plural)};
        }
        texts.trailing = std::move(counts);
    } else if (scan.status == ScanStatus::running) {
        texts.trailing = Spinner{};
    } else {
        texts.trailing = Nothing{};
    }
    return texts;
}

void HistoryView::setSelection(std::set<std::string> selection) {
    m_selection = capped(std::move(selection));
}

std::set<std::string> HistoryView::capped(std::set<std::string> selection) {
    // The set is sorted by id, so the two smallest ids stay, not the two picked first: "c", "a"
    // and "b" become "a" and "b". The size test also keeps std::next from stepping past the end.
    if (selection.size() > 2)
        selection.erase(std::next(selection.begin(), 2), selection.end());
    return selection;
}

// Walks the rows and not the selection, so the result is in list order and a selected id without a
// row is left out.
std::vector<ScanRecord> HistoryView::selectedScans(const std::vector<ScanHistoryRow>& rows) const {
    std::vector<ScanRecord> selected;
    for (const ScanHistoryRow& row : rows)
        if (m_selection.contains(row.scan.id))
            selected.push_back(row.scan);
    return selected;
}

std::string_view HistoryView::helpText() const {
    return m_selection.size() == 2 ? compareHelpText : defaultHelpText;
}

bool HistoryView::isShowScanEnabled(const std::vector<ScanHistoryRow>& rows) const {
    if (m_selection.size() != 1)
        return false;
    // An identifier that names no listed scan leaves the button enabled.
    const ScanRecord* scan = listedScan(rows, *m_selection.begin());
    return scan == nullptr || scan->status != ScanStatus::running;
}

bool HistoryView::isCompareEnabled(const std::vector<ScanHistoryRow>& rows) const {
    if (m_selection.size() != 2)
        return false;
    const std::vector<ScanRecord> selected = selectedScans(rows);
    return std::none_of(selected.begin(), selected.end(),
                        [](const ScanRecord& scan) { return scan.status == ScanStatus::running; });
}

bool HistoryView::isRowActionEnabled(const ScanRecord& scan) {
    return scan.status != ScanStatus::running;
}

void HistoryView::showSelectedScan(AppModel& model) const {
    if (m_selection.size() == 1)
        showScan(model, *m_selection.begin());
}

void HistoryView::showScan(AppModel& model, const std::string& scanID) const {
    // Pins before switching, so the scan is already chosen when the overview opens.
    model.pinScan(m_projectID, scanID);
    if (model.section() != AppModel::Section::overview)
        model.setSection(AppModel::Section::overview);
}

void HistoryView::compare(const std::vector<ScanHistoryRow>& rows) {
    // When no pair comes back, an earlier request in m_comparison stays as it was.
    if (auto request = comparePair(selectedScans(rows)))
        m_comparison = std::move(request);
}

std::optional<HistoryView::ComparisonRequest>
HistoryView::comparePair(std::vector<ScanRecord> selected) {
    // Stable: at equal start times the scan listed higher stays first.
    std::stable_sort(
        selected.begin(), selected.end(),
        [](const ScanRecord& a, const ScanRecord& b) { return a.startedAt < b.startedAt; });
    // Fewer than two scans arrive when a selected id has no row. After the sort the earlier scan
    // comes first: start times 20 and 10 give the pair 10, 20.
    if (selected.size() != 2)
        return std::nullopt;
    return ComparisonRequest{std::move(selected[0]), std::move(selected[1])};
}

void HistoryView::confirmDelete(AppModel& model) {
    if (m_pendingDelete)
        model.deleteScan(*m_pendingDelete);
    // Cleared after the call because deleteScan is given the pending value itself. A second
    // confirmation then does nothing.
    m_pendingDelete.reset();
}

} // namespace vantorel
