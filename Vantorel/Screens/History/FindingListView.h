#pragma once

// One finding tab of the comparison sheet: a list view whose delegate
// draws collapsed rows from the rules, built one row at a time as they
// come into sight, so tens of thousands of findings stay responsive. An
// expanded row is a widget of its own (ComparisonFindingDetails) placed
// over its index; only expanded rows have one.

#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/ComparisonView.h>

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <chrono>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vantorel {

class ComparisonFindingDetails;

class FindingListModel : public QAbstractListModel {
    Q_OBJECT

public:
    FindingListModel(std::shared_ptr<const ComparisonContent> content, ComparisonView::Tab tab,
                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Built on first use and kept while the tab is shown.
    const ComparisonFindingRow& row(int index) const;
    // Whether the row shows the indexability line, without building its texts.
    bool hasIndexabilityLine(int index) const;
    // How many rows were built so far: only those that came into sight.
    std::size_t builtRowCount() const { return m_rows.size(); }

private:
    std::shared_ptr<const ComparisonContent> m_content;
    ComparisonView::Tab m_tab;
    mutable std::unordered_map<int, ComparisonFindingRow> m_rows;
    mutable std::vector<signed char> m_indexabilityLines; // -1 not known yet
};

class FindingListView : public QListView {
    Q_OBJECT

public:
    // Expanded rows copy evidence values to `clipboard`.
    FindingListView(std::shared_ptr<const ComparisonContent> content, ComparisonView::Tab tab,
                    std::shared_ptr<Clipboard> clipboard, std::chrono::milliseconds copyMark,
                    QWidget* parent = nullptr);

    FindingListModel& findings() const { return *m_model; }
    bool isExpanded(int row) const { return m_expanded.contains(row); }
    void setExpanded(int row, bool expanded);
    // The widget of an expanded row, else null.
    ComparisonFindingDetails* details(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FindingListModel* m_model;
    std::shared_ptr<Clipboard> m_clipboard;
    std::chrono::milliseconds m_copyMark;
    std::map<int, ComparisonFindingDetails*> m_expanded;
};

// Draws a collapsed row: the severity mark, the title, the URL shortened in
// the middle, the page's indexability when it is not indexable, and the
// closed "Details" disclosure; a click on that line opens it.
class FindingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FindingRowDelegate(FindingListView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the "Details" line of a collapsed row lies.
    QRect detailsRect(const QRect& rowRect, bool hasIndexabilityLine) const;

private:
    int collapsedHeight(bool hasIndexabilityLine) const {
        return hasIndexabilityLine ? m_heightWithIndexability : m_height;
    }

    FindingListView& m_view;
    QFont m_body;
    QFont m_caption;
    QFont m_callout;
    // Measured once: every collapsed row has one of two heights.
    int m_height = 0;
    int m_heightWithIndexability = 0;
};

} // namespace vantorel
