/*
 * Derives what the comparison screen shows from two scans' content: the tabs with their counts,
 * the rows, and the notes on partial scans. The tab is the key to it all: findings() maps it to
 * one of the comparison's lists, and contextScan() to the scan whose page facts explain those
 * findings. Rows are built one at a time by index, so the index must come from the same content
 * and tab as the row count. Value changes have their own list and bypass the findings path.
 */
#include <VantorelModel/Screens/ComparisonView.h>

#include <utility>

namespace vantorel {

namespace {

// The page context for a finding, looked up in the scan its tab belongs to; absent when that scan
// has none for it.
std::optional<PageIndexability> pageContextOf(const ComparisonContent& content,
                                              ComparisonView::Tab tab, const Finding& finding) {
    if (ComparisonView::contextScan(tab) == ComparisonView::ContextScan::head)
        return PageIndexability::context(finding, content.headIndexability);
    // Not checked also holds later findings on pages the earlier scan never
    // reached: those take the later scan's context.
    if (auto context = PageIndexability::context(finding, content.baseIndexability);
        context || tab != ComparisonView::Tab::notChecked)
        return context;
    return PageIndexability::context(finding, content.headIndexability);
}

// Returns a reference into the content, which must outlive its use.
const std::optional<JavaScriptDependency>& contextDependency(const ComparisonContent& content,
                                                             ComparisonView::Tab tab) {
    return ComparisonView::contextScan(tab) == ComparisonView::ContextScan::base
               ? content.baseJavaScriptDependency
               : content.headJavaScriptDependency;
}

} // namespace

std::optional<std::string> ComparisonFindingRow::indexabilityLine() const {
    // An indexable page gets no line, and neither does a finding without a context, so the line
    // stands only where indexability limits the page.
    if (context && !context->isIndexable())
        return context->summary();
    return std::nullopt;
}

std::optional<std::string> ValueChangeRow::urlLine() const {
    if (row.url.empty())
        return std::nullopt;
    return row.url;
}

std::string ComparisonView::timesLine(const LocaleServices& locale) const {
    return locale.dateTime(m_base.startedAt) + " \u2192 " + locale.dateTime(m_head.startedAt);
}

std::optional<std::string_view> ComparisonView::partialHeadNote() const {
    // Any status other than completed counts as partial, whatever ended the scan.
    if (m_head.status == ScanStatus::completed)
        return std::nullopt;
    return partialHeadText;
}

std::optional<std::string_view> ComparisonView::partialBaseNote() const {
    if (m_base.status == ScanStatus::completed)
        return std::nullopt;
    return partialBaseText;
}

std::vector<ComparisonView::Segment> ComparisonView::segments(const ComparisonContent& content,
                                                              const LocaleServices& locale) {
    std::vector<Segment> segments;
    for (const Tab tab : allCases<Tab>()) {
        // The values tab is labelled without a count; its findings list is always empty, so
        // counting that would show a misleading zero.
        if (tab == Tab::values) {
            segments.push_back({tab, std::string(rawValue(tab))});
            continue;
        }
        const std::size_t count = findings(content, tab).size();
        // The not-checked tab appears only when it has findings, while the others stay even at
        // zero and rely on emptyText(). Code that remembers a selected tab must therefore expect
        // this one to be absent.
        if (tab == Tab::notChecked && count == 0)
            continue;
        segments.push_back({tab, std::string(rawValue(tab)) + " " +
                                     locale.groupedInteger(static_cast<std::int64_t>(count))});
    }
    return segments;
}

ComparisonView::ContextScan ComparisonView::contextScan(Tab tab) {
    switch (tab) {
    case Tab::resolved:
    case Tab::notChecked:
        // Findings of the earlier scan (and, not checked, later ones on
        // pages it did not reach).
        return ContextScan::base;
    case Tab::introduced:
    case Tab::persisting:
        return ContextScan::head;
    case Tab::values:
        return ContextScan::none;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new tab is not handled.
    return ContextScan::none;
}

std::string_view ComparisonView::emptyText(Tab tab) {
    switch (tab) {
    case Tab::introduced:
        return "No issues appeared since the earlier scan.";
    case Tab::resolved:
        return "No issues from the earlier scan were resolved.";
    case Tab::persisting:
        return "No issues carried over.";
    case Tab::notChecked:
        return "The later scan checked every resource the earlier scan's issues were about.";
    case Tab::values:
        return "No page values, sitemaps or robots.txt rules changed.";
    }
    return {};
}

std::size_t ComparisonView::rowCount(const ComparisonContent& content, Tab tab) {
    return tab == Tab::values ? content.valueChangeRows.size() : findings(content, tab).size();
}

const std::vector<Finding>& ComparisonView::findings(const ComparisonContent& content, Tab tab) {
    // An empty list that lives as long as the program, so the function can return a reference for
    // the values tab too.
    static const std::vector<Finding> none;
    switch (tab) {
    case Tab::introduced:
        return content.comparison.introduced;
    case Tab::resolved:
        return content.comparison.resolved;
    case Tab::persisting:
        return content.comparison.persisting;
    case Tab::notChecked:
        return content.comparison.notChecked;
    case Tab::values:
        break;
    }
    return none;
}

ComparisonFindingRow ComparisonView::findingRow(const ComparisonContent& content, Tab tab,
                                                std::size_t index) {
    // at() throws std::out_of_range for an index past the end, and so for every index on the
    // values tab.
    const Finding& finding = findings(content, tab).at(index);
    return {finding, pageContextOf(content, tab, finding),
            ComparisonFindingDisplay::item(finding, contextDependency(content, tab)), false};
}

std::optional<PageIndexability> ComparisonView::findingContext(const ComparisonContent& content,
                                                               Tab tab, std::size_t index) {
    // Gives the same context as findingRow() without building the rest of the row.
    return pageContextOf(content, tab, findings(content, tab).at(index));
}

ValueChangeRow ComparisonView::valueChangeRow(const ComparisonContent& content, std::size_t index) {
    return {content.valueChangeRows.at(index)};
}

} // namespace vantorel
