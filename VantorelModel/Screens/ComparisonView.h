#pragma once

// The comparison sheet's rules: its five tabs with their labels and counts,
// which scan's indexability and JavaScript-dependency summary go with a
// tab's findings, the rows of each tab and the texts of an empty tab. Rows
// are built one at a time by position, so a tab of tens of thousands of
// findings costs only the rows on screen. Pure; the sheet loads and
// exports through the model.

#include <VantorelCore/Comparison/ValueChangeDisplay.h>
#include <VantorelCore/Display/ComparisonFindingDisplay.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelModel/App/ComparisonContent.h>
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// One finding of a tab.
struct ComparisonFindingRow {
    Finding finding;
    std::optional<PageIndexability> context; // the page in the tab's context scan
    ComparisonFindingDisplay::Item item;
    bool expanded = false; // "Details" open

    // The context's summary under the URL, only for a page that is not indexable.
    std::optional<std::string> indexabilityLine() const;

    bool operator==(const ComparisonFindingRow&) const = default;
};

// One row of "Changed values".
struct ValueChangeRow {
    ValueChangeDisplay::Row row;

    // No URL line for rows about no single page ("More", summaries).
    std::optional<std::string> urlLine() const;

    bool operator==(const ValueChangeRow&) const = default;
};

class ComparisonView {
public:
    enum class Tab { introduced, resolved, persisting, notChecked, values };
    // Whose indexability and JavaScript dependency accompany a tab's findings.
    enum class ContextScan { base, head, none };

    struct Segment {
        Tab tab = Tab::introduced;
        std::string label;
        bool operator==(const Segment&) const = default;
    };

    static constexpr std::string_view title = "Compare scans";
    static constexpr std::string_view pickerLabel = "Show";
    static constexpr std::string_view exportTitle = "Export\u2026";
    static constexpr std::string_view doneTitle = "Done";
    static constexpr std::string_view emptyTitle = "Nothing here";
    static constexpr std::string_view emptySymbol = "checkmark";
    static constexpr std::string_view detailsTitle = "Details";
    static constexpr std::string_view whatWeFoundTitle = "What we found";
    static constexpr std::string_view beforeLabel = "Before";
    static constexpr std::string_view afterLabel = "After";
    static constexpr std::string_view partialHeadText =
        "The later scan ended before it finished, so issues on pages it didn't reach count as "
        "not checked, not as resolved.";
    static constexpr std::string_view partialBaseText =
        "The earlier scan ended before it finished, so issues on pages it didn't reach count as "
        "not checked, not as new.";

    ComparisonView(ScanRecord base, ScanRecord head)
        : m_base(std::move(base))
        , m_head(std::move(head)) {}

    const ScanRecord& base() const { return m_base; }
    const ScanRecord& head() const { return m_head; }

    // Base start, " → ", head start.
    std::string timesLine(const LocaleServices& locale) const;
    // Under the times line while the later scan did not complete (stopped,
    // interrupted, failed): its "Resolved" holds only what it looked at again.
    std::optional<std::string_view> partialHeadNote() const;
    // Under it while the earlier scan did not complete: "New" holds only
    // what it had looked at.
    std::optional<std::string_view> partialBaseNote() const;

    // --- Content ------------------------------------------------------------------

    // Absent until the model's comparison arrived; a failed load leaves it
    // absent (the model reports the error), and the sheet keeps waiting.
    const std::shared_ptr<const ComparisonContent>& content() const { return m_content; }
    void setContent(std::shared_ptr<const ComparisonContent> content) {
        m_content = std::move(content);
    }
    bool isExportEnabled() const { return m_content != nullptr; }

    // --- Tabs ---------------------------------------------------------------------

    Tab tab() const { return m_tab; }
    void setTab(Tab tab) { m_tab = tab; }

    // In tab order; "Not checked" only when it has findings.
    static std::vector<Segment> segments(const ComparisonContent& content,
                                         const LocaleServices& locale);
    static ContextScan contextScan(Tab tab);
    static std::string_view emptyText(Tab tab);

    // --- Rows ---------------------------------------------------------------------

    static std::size_t rowCount(const ComparisonContent& content, Tab tab);
    // The findings a finding tab lists, in report order; empty for "Changed values".
    static const std::vector<Finding>& findings(const ComparisonContent& content, Tab tab);
    // Row `index` of a finding tab (below rowCount), collapsed.
    static ComparisonFindingRow findingRow(const ComparisonContent& content, Tab tab,
                                           std::size_t index);
    // Just the context, for laying rows out without building their texts.
    static std::optional<PageIndexability> findingContext(const ComparisonContent& content, Tab tab,
                                                          std::size_t index);
    static ValueChangeRow valueChangeRow(const ComparisonContent& content, std::size_t index);

private:
    ScanRecord m_base;
    ScanRecord m_head;
    std::shared_ptr<const ComparisonContent> m_content;
    Tab m_tab = Tab::introduced;
};

template <>
struct EnumTable<ComparisonView::Tab> {
    using Tab = ComparisonView::Tab;
    static constexpr std::array entries{
        EnumEntry{Tab::introduced, "New"},        EnumEntry{Tab::resolved, "Resolved"},
        EnumEntry{Tab::persisting, "Remaining"},  EnumEntry{Tab::notChecked, "Not checked"},
        EnumEntry{Tab::values, "Changed values"},
    };
};

} // namespace vantorel
