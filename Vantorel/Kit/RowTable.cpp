#include <Vantorel/Kit/RowTable.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cstdint>

namespace vantorel::RowTable {

namespace {

// Keeps a table's columns fitted to its viewport's width and a dragged
// column within its bounds.
class ColumnFitter final : public QObject {
public:
    ColumnFitter(QTableView& table, std::vector<ColumnBounds> columns)
        : QObject(&table)
        , m_table(table)
        , m_columns(std::move(columns)) {
        QHeaderView& header = *table.horizontalHeader();
        header.setStretchLastSection(false);
        header.setSectionResizeMode(QHeaderView::Interactive);
        // Every drag is held to the column's own bounds instead.
        header.setMinimumSectionSize(0);
        setObjectName(QStringLiteral("columnFitter"));
        table.viewport()->installEventFilter(this);
        connect(&header, &QHeaderView::sectionResized, this,
                [this](int column, int, int size) { resizedByUser(column, size); });
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A size set while the table is being shown arrives without its
        // own resize event, so the show fits the columns as well.
        if (watched == m_table.viewport() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return false;
    }

    void setNeeded(std::vector<std::optional<int>> needed) {
        m_needed = std::move(needed);
        fit();
    }

private:
    int count() const {
        return std::min(m_table.horizontalHeader()->count(), static_cast<int>(m_columns.size()));
    }

    // The bounds with each free column's minimum raised to its title's
    // width; for fitting, with what the texts need (and the title, with its
    // sort mark, at least).
    std::vector<ColumnBounds> effectiveBounds(bool withNeeded = false) const {
        std::vector<ColumnBounds> bounds(m_columns.begin(), m_columns.begin() + count());
        const QHeaderView& header = *m_table.horizontalHeader();
        for (int column = 0; column < count(); ++column) {
            ColumnBounds& columnBounds = bounds[static_cast<std::size_t>(column)];
            if (columnBounds.free())
                columnBounds.minimum =
                    std::max(columnBounds.minimum, header.sectionSizeHint(column));
            const std::size_t index = static_cast<std::size_t>(column);
            if (withNeeded && index < m_needed.size() && m_needed[index])
                columnBounds.needed = std::max(*m_needed[index], header.sectionSizeHint(column));
        }
        return bounds;
    }

    void fit() {
        const std::vector<int> widths =
            fittedWidths(effectiveBounds(true), m_table.viewport()->width());
        m_fitting = true;
        for (std::size_t column = 0; column < widths.size(); ++column)
            m_table.horizontalHeader()->resizeSection(static_cast<int>(column), widths[column]);
        m_fitting = false;
    }

    void resizedByUser(int column, int size) {
        if (m_fitting || column < 0 || column >= count())
            return;
        const std::vector<ColumnBounds> bounds = effectiveBounds();
        QHeaderView& header = *m_table.horizontalHeader();
        m_fitting = true;
        const ColumnBounds& dragged = bounds[static_cast<std::size_t>(column)];
        const int bounded = boundedWidth(size, dragged.minimum, dragged.maximum);
        if (bounded != size)
            header.resizeSection(column, bounded);
        // The free column gives or takes what the drag changed, so the
        // table still fills its width while it can.
        for (int free = count() - 1; free >= 0; --free) {
            const ColumnBounds& freeBounds = bounds[static_cast<std::size_t>(free)];
            if (free == column || !freeBounds.free())
                continue;
            int others = 0;
            for (int other = 0; other < count(); ++other)
                if (other != free)
                    others += header.sectionSize(other);
            header.resizeSection(free, boundedWidth(m_table.viewport()->width() - others,
                                                    freeBounds.minimum, freeBounds.maximum));
            break;
        }
        m_fitting = false;
    }

    QTableView& m_table;
    std::vector<ColumnBounds> m_columns;
    std::vector<std::optional<int>> m_needed;
    bool m_fitting = false;
};

} // namespace

void setUp(QTableView& table, int rowPadding, std::vector<ColumnBounds> columns) {
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setWordWrap(false);
    // Tab and Shift+Tab go on to the next control, as in any other widget;
    // the arrows move within the rows. Walking cell by cell, Tab would never
    // leave a table of thousands of rows.
    table.setTabKeyNavigation(false);
    table.setShowGrid(false);
    table.setAlternatingRowColors(true);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + rowPadding);
    // The screens sort their rows themselves and set the indicator; the
    // view's own sorting stays off, and switching it off again would also
    // hide the indicator.
    QHeaderView* header = table.horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    new ColumnFitter(table, std::move(columns));
}

void setNeededWidths(QTableView& table, std::vector<std::optional<int>> needed) {
    if (auto* fitter = table.findChild<ColumnFitter*>(QStringLiteral("columnFitter"),
                                                      Qt::FindDirectChildrenOnly))
        fitter->setNeeded(std::move(needed));
}

int neededWidth(const QTableView& table, const std::vector<QString>& texts) {
    const QFontMetrics metrics = table.fontMetrics();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The margins the style draws a cell's text within, and a pixel of air.
    const int margin =
        table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    return widest + 2 * margin + 2;
}

std::vector<std::string_view> longestTexts(std::vector<std::string_view> texts, std::size_t count) {
    std::sort(texts.begin(), texts.end(), [](std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    if (texts.size() > count)
        texts.resize(count);
    return texts;
}

std::vector<int> fittedWidths(std::vector<ColumnBounds> columns, int available) {
    std::int64_t widestIdeal = 0;
    for (ColumnBounds& column : columns) {
        widestIdeal = std::max<std::int64_t>(widestIdeal, column.ideal);
        // What the texts need bounds the column like a maximum.
        if (column.needed) {
            const int needed = std::max(*column.needed, column.minimum);
            column.maximum = std::min(column.maximum.value_or(needed), needed);
        }
    }
    // What each column grows to before the rest is handed out.
    std::vector<std::int64_t> minimums;
    std::vector<std::int64_t> targets;
    std::int64_t minimumSum = 0;
    std::int64_t targetSum = 0;
    for (const ColumnBounds& column : columns) {
        std::int64_t target = column.ideal > 0 ? column.ideal : widestIdeal;
        if (column.maximum)
            target = std::min<std::int64_t>(target, *column.maximum);
        target = std::max<std::int64_t>(target, column.minimum);
        minimums.push_back(column.minimum);
        targets.push_back(target);
        minimumSum += column.minimum;
        targetSum += target;
    }
    const auto asInts = [](const std::vector<std::int64_t>& values) {
        return std::vector<int>(values.begin(), values.end());
    };
    if (available <= minimumSum)
        return asInts(minimums);

    std::vector<std::int64_t> widths = minimums;
    if (available < targetSum) {
        const std::int64_t spare = available - minimumSum;
        const std::int64_t range = targetSum - minimumSum;
        std::int64_t given = 0;
        for (std::size_t index = 0; index < columns.size(); ++index) {
            widths[index] += (targets[index] - minimums[index]) * spare / range;
            given += widths[index];
        }
        // Pixels lost to rounding, one to each column still short of its
        // target, from the last.
        for (std::size_t index = columns.size(); given < available && index-- > 0;) {
            if (widths[index] < targets[index]) {
                ++widths[index];
                ++given;
            }
        }
        return asInts(widths);
    }

    widths = targets;
    std::vector<std::size_t> growing;
    for (std::size_t index = 0; index < columns.size(); ++index)
        if (columns[index].free() && !columns[index].maximum)
            growing.push_back(index);
    if (growing.empty()) {
        for (std::size_t index = 0; index < columns.size(); ++index)
            if (!columns[index].maximum)
                growing.push_back(index);
    }
    if (growing.empty())
        return asInts(widths);
    std::int64_t weights = 0;
    for (const std::size_t index : growing)
        weights += std::max<std::int64_t>(targets[index], 1);
    const std::int64_t spare = available - targetSum;
    std::int64_t given = 0;
    for (const std::size_t index : growing) {
        const std::int64_t share = spare * std::max<std::int64_t>(targets[index], 1) / weights;
        widths[index] += share;
        given += share;
    }
    widths[growing.back()] += spare - given;
    return asInts(widths);
}

int boundedWidth(int width, int minimum, std::optional<int> maximum) {
    const int bounded = std::max(width, minimum);
    return maximum ? std::min(bounded, *maximum) : bounded;
}

} // namespace vantorel::RowTable
