/*
 * Shows the findings of one comparison tab, painting collapsed rows through a delegate and
 * covering expanded ones with real widgets. The model builds rows from the shared content on
 * demand and caches them. The view's m_expanded map decides which form a row takes: the Space key,
 * a click on a Details line and the widget's collapse signal all end in setExpanded, which updates
 * the map and then announces a new size hint. The delegate asks the view and the model for that
 * state whenever it measures, paints or tests a click, so these three must use the same row
 * geometry.
 */
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/History/ComparisonFindingDetails.h>
#include <Vantorel/Screens/History/FindingListView.h>
#include <Vantorel/Screens/History/HistoryStyle.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace vantorel {

using namespace HistoryStyle;

namespace {

// These distances feed the height in the delegate's constructor, the drawing in paint and the
// click area in detailsRect, so a change has to suit all three.
constexpr int verticalMargin = 6;
constexpr int horizontalMargin = 6;
constexpr int badgeSize = 14;
constexpr int badgeGap = 8;
constexpr int lineGap = 2;

int lineHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

} // namespace

// --- Model -----------------------------------------------------------------------

FindingListModel::FindingListModel(std::shared_ptr<const ComparisonContent> content,
                                   ComparisonView::Tab tab, QObject* parent)
    : QAbstractListModel(parent)
    , m_content(std::move(content))
    , m_tab(tab)
    , m_indexabilityLines(ComparisonView::rowCount(*m_content, tab), -1) {}

// The count is fixed at construction, where m_indexabilityLines gets one entry per row; that needs
// non-null content, and m_content declared before it. A flat list has no children, hence 0 for a
// valid parent.
int FindingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_indexabilityLines.size());
}

QVariant FindingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return qtText(row(index.row()).item.title);
    // A tool tip that looks like markup is shown as rich text; the conversion escapes the URL so
    // it appears as written.
    if (role == Qt::ToolTipRole)
        return Qt::convertFromPlainText(qtText(row(index.row()).item.url));
    return {};
}

// Builds the row on a miss and keeps it. The returned reference survives later insertions, because
// an unordered_map does not move its elements, and nothing here erases one. The index is not
// checked, so callers pass one below rowCount().
const ComparisonFindingRow& FindingListModel::row(int index) const {
    auto found = m_rows.find(index);
    if (found == m_rows.end())
        found = m_rows
                    .emplace(index, ComparisonView::findingRow(*m_content, m_tab,
                                                               static_cast<std::size_t>(index)))
                    .first;
    return found->second;
}

// Reads only the finding's context, so measuring a row does not add it to m_rows. An entry goes
// from -1 to 0 or 1 on the first call; a finding without context gives 0. The answer has to agree
// with row.indexabilityLine(), which paint uses, or drawing and measured height drift apart. An
// index outside the tab makes at() throw.
bool FindingListModel::hasIndexabilityLine(int index) const {
    signed char& known = m_indexabilityLines.at(static_cast<std::size_t>(index));
    if (known < 0) {
        const auto context =
            ComparisonView::findingContext(*m_content, m_tab, static_cast<std::size_t>(index));
        known = context && !context->isIndexable() ? 1 : 0;
    }
    return known == 1;
}

// --- View ------------------------------------------------------------------------

FindingListView::FindingListView(std::shared_ptr<const ComparisonContent> content,
                                 ComparisonView::Tab tab, std::shared_ptr<Clipboard> clipboard,
                                 std::chrono::milliseconds copyMark, QWidget* parent)
    : QListView(parent)
    , m_model(new FindingListModel(std::move(content), tab, this))
    , m_clipboard(std::move(clipboard))
    , m_copyMark(copyMark) {
    setObjectName(QStringLiteral("findingList"));
    setModel(m_model);
    // The view does not take ownership of a delegate; this one is freed as the view's child.
    setItemDelegate(new FindingRowDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // An expanded row can be much taller than its neighbours, and scrolling by item would jump
    // over it in one step.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are laid out in batches, so a long tab shows before every row is measured.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setMouseTracking(false);
}

void FindingListView::keyPressEvent(QKeyEvent* event) {
    // Space opens or closes the current row's details; Return stays the sheet's "Done".
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        const int row = currentIndex().row();
        setExpanded(row, !isExpanded(row));
        return;
    }
    QListView::keyPressEvent(event);
}

// Does nothing for a row outside the list or one already in the wanted state. The map is updated
// before the size hint is announced, because sizeHint looks the row up there to choose between the
// widget's height and the collapsed one.
void FindingListView::setExpanded(int row, bool expanded) {
    if (row < 0 || row >= m_model->rowCount() || isExpanded(row) == expanded)
        return;
    const QModelIndex index = m_model->index(row);
    if (expanded) {
        auto* details = new ComparisonFindingDetails(m_model->row(row), m_clipboard, m_copyMark);
        details->setObjectName(QStringLiteral("expandedFinding"));
        // The row number can be captured because the model never inserts, removes or moves rows.
        connect(details, &ComparisonFindingDetails::collapseRequested, this,
                [this, row] { setExpanded(row, false); });
        m_expanded.emplace(row, details);
        setIndexWidget(index, details);
    } else {
        // Forgotten first, so details() cannot hand out a widget that is on its way to deletion.
        m_expanded.erase(row);
        // The view deletes the widget it held.
        setIndexWidget(index, nullptr);
    }
    // The row's height changed.
    emit itemDelegate()->sizeHintChanged(index);
}

ComparisonFindingDetails* FindingListView::details(int row) const {
    const auto found = m_expanded.find(row);
    return found == m_expanded.end() ? nullptr : found->second;
}

// Collapsed rows shorten their texts and keep their height at any width, so without expanded rows
// no new layout is requested.
void FindingListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Expanded rows wrap to the new width.
    if (!m_expanded.empty())
        scheduleDelayedItemsLayout();
}

// --- Delegate ----------------------------------------------------------------------

FindingRowDelegate::FindingRowDelegate(FindingListView& view)
    : QStyledItemDelegate(&view)
    , m_view(view)
    , m_body(Theme::font(Theme::TextStyle::body))
    , m_caption(Theme::font(Theme::TextStyle::caption))
    , m_callout(Theme::font(Theme::TextStyle::callout)) {
    // With line heights of 17, 14 and 15 for body, caption and callout this gives 12 + 17 + 2 + 14
    // + 2 + 15 + 4 = 66, and 66 + 14 + 2 = 82 with the indexability line.
    m_height = 2 * verticalMargin + lineHeight(m_body) + lineGap + lineHeight(m_caption) + lineGap +
               lineHeight(m_callout) + 4;
    m_heightWithIndexability = m_height + lineHeight(m_caption) + lineGap;
}

// An expanded row is as tall as its widget needs at the viewport's width, but never below the
// widget's minimum height.
QSize FindingRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const int width = m_view.viewport()->width();
    if (const ComparisonFindingDetails* details = m_view.details(index.row())) {
        const int height = details->hasHeightForWidth() ? details->heightForWidth(width)
                                                        : details->sizeHint().height();
        return {width, std::max(height, details->minimumSizeHint().height())};
    }
    (void)option;
    return {width, collapsedHeight(m_view.findings().hasIndexabilityLine(index.row()))};
}

// Measures up from the row's bottom, while paint works down from its top. With the line heights
// 17, 14 and 15 and a row at 0, the top is 66 - 6 - 19 = 41; paint reaches the same 41 from 6 + 17
// + 2 + 14 + 2.
QRect FindingRowDelegate::detailsRect(const QRect& rowRect, bool hasIndexabilityLine) const {
    const int left = rowRect.left() + horizontalMargin + badgeSize + badgeGap;
    const int height = lineHeight(m_callout) + 4;
    const int top = rowRect.top() + collapsedHeight(hasIndexabilityLine) - verticalMargin - height;
    return {left, top,
            QFontMetrics(m_callout).horizontalAdvance(QStringLiteral("\u25b8 ") +
                                                      qtText(ComparisonView::detailsTitle)) +
                8,
            height};
}

void FindingRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (m_view.isExpanded(index.row()))
        return; // its widget covers the row
    const ComparisonFindingRow& row = m_view.findings().row(index.row());
    painter->save();
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption fills in the title from the model; with it cleared the style draws only the
    // row's background and selection, and the texts follow below.
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter,
                                       option.widget);

    const QRect area =
        option.rect.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
    // On the selection, texts and the symbol take its text colour: grey
    // and the severity colours fade into the highlight.
    const bool selected = option.state & QStyle::State_Selected;
    const QColor primary =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? primary : Theme::secondaryText(option.palette);
    SeverityBadge::icon(row.finding.severity, option.palette)
        .paint(painter, QRect(area.left(), area.top() + 1, badgeSize, badgeSize), Qt::AlignCenter,
               selected ? QIcon::Selected : QIcon::Normal);
    const int left = area.left() + badgeSize + badgeGap;
    const int width = area.right() - left;
    int top = area.top();
    // Draws one line and moves top below it, so the order of the calls is the order on screen and
    // a skipped line leaves no gap.
    const auto line = [&](const QString& text, const QFont& font, const QColor& colour,
                          Qt::TextElideMode elide) {
        painter->setFont(font);
        painter->setPen(colour);
        const QFontMetrics metrics(font);
        painter->drawText(QRect(left, top, width, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, elide, width));
        top += metrics.height() + lineGap;
    };
    line(qtText(row.item.title), m_body, primary, Qt::ElideRight);
    line(qtText(row.item.url), m_caption, secondary, Qt::ElideMiddle);
    if (const auto indexability = row.indexabilityLine())
        line(qtText(*indexability), m_caption, secondary, Qt::ElideRight);
    line(QStringLiteral("\u25b8 ") + qtText(ComparisonView::detailsTitle), m_callout, primary,
         Qt::ElideRight);
    painter->restore();
}

// Opens a row when the left button is released over its Details line; other events go to the base
// class. Closing does not come through here, since an expanded row's widget covers it and sends
// collapseRequested instead.
bool FindingRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool line = m_view.findings().hasIndexabilityLine(index.row());
        if (mouse->button() == Qt::LeftButton &&
            detailsRect(option.rect, line).contains(mouse->position().toPoint())) {
            m_view.setExpanded(index.row(), true);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace vantorel
