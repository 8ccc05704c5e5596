/*
 * Lays items out in rows from left to right, starting a new row when the next item does not fit.
 * heightForWidth and setGeometry share arrange, once to measure and once to place, so the height
 * promised for a width matches the rows drawn at it. Empty items, such as hidden widgets, take
 * neither room nor spacing.
 */
#include <Vantorel/Kit/FlowLayout.h>

#include <QWidget>
#include <algorithm>
#include <vector>

namespace vantorel {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

int FlowLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // value gives null for an index out of range, which is how callers walking the items find the
    // end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return {};
}

bool FlowLayout::hasHeightForWidth() const {
    return true;
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    // The preferred width is a single row: three items 50 wide with spacing 8 ask for 166.
    width += std::max(shown - 1, 0) * m_horizontalSpacing;
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

// Wide enough for the largest single item, as rows can break between any two.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        int x;
        QSize size;
    };
    std::vector<Placed> row;
    int top = area.top();
    int x = area.left();
    int rowHeight = 0;
    // Items are placed only when their row is complete, because centring needs its final height:
    // an item 20 high in a row of 30 sits 5 below the top.
    const auto finishRow = [&] {
        if (place) {
            for (const Placed& placed : row)
                placed.item->setGeometry(QRect(
                    QPoint(placed.x, top + (rowHeight - placed.size.height()) / 2), placed.size));
        }
        top += rowHeight + m_verticalSpacing;
        row.clear();
        x = area.left();
        rowHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const QSize minimum = item->minimumSize();
        // An item wider than the area is narrowed to it, but not below its minimum: a hint of 300
        // in an area of 200 gives 200, or 250 if that is the minimum.
        const int width = std::max(std::min(hint.width(), area.width()), minimum.width());
        // QRect::right() is one less than the true edge, hence the 1. The first item of a row is
        // accepted even if too wide, so no empty row is made.
        if (!row.empty() && x + width > area.right() + 1)
            finishRow();
        const int height = std::max(hint.height(), minimum.height());
        row.push_back({item, x, QSize(width, height)});
        x += width + m_horizontalSpacing;
        rowHeight = std::max(rowHeight, height);
    }
    if (!row.empty())
        finishRow();
    // Each finished row adds a spacing, so the last is taken off: rows of 20 and 30 with spacing 8
    // move top by 66 and use 58.
    const int used = top == area.top() ? 0 : top - m_verticalSpacing - area.top();
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}

} // namespace vantorel
