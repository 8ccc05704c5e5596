#include <Vantorel/Kit/RowTable.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace vantorel::RowTable {

namespace {

// Keeps a table's columns fitted to its viewport's width and a dragged
// column within its bounds.
class ColumnFitter final : public QObject {
public:
    ColumnFitter(QTableView& table, std::vector<ColumnFit::Bounds> columns)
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

    void setTextWidths(std::vector<ColumnFit::TextWidths> widths) {
        m_textWidths = std::move(widths);
        fit();
    }

private:
    int count() const {
        return std::min(m_table.horizontalHeader()->count(), static_cast<int>(m_columns.size()));
    }

    // The bounds with each free column's minimum raised to its title's
    // width; for fitting, with what the texts take (and the title, with its
    // sort mark, at least).
    std::vector<ColumnFit::Bounds> effectiveBounds(bool withTexts = false) const {
        std::vector<ColumnFit::Bounds> bounds(m_columns.begin(), m_columns.begin() + count());
        const QHeaderView& header = *m_table.horizontalHeader();
        for (int column = 0; column < count(); ++column) {
            const std::size_t index = static_cast<std::size_t>(column);
            ColumnFit::Bounds& columnBounds = bounds[index];
            const int title = header.sectionSizeHint(column);
            if (columnBounds.free())
                columnBounds.minimum = std::max(columnBounds.minimum, title);
            if (!withTexts || index >= m_textWidths.size())
                continue;
            if (const auto needed = m_textWidths[index].needed)
                columnBounds.needed = std::max(*needed, title);
            if (const auto common = m_textWidths[index].common)
                columnBounds.common = std::max(*common, title);
        }
        return bounds;
    }

    void fit() {
        const std::vector<int> widths =
            ColumnFit::fittedWidths(effectiveBounds(true), m_table.viewport()->width());
        m_fitting = true;
        for (std::size_t column = 0; column < widths.size(); ++column)
            m_table.horizontalHeader()->resizeSection(static_cast<int>(column), widths[column]);
        m_fitting = false;
    }

    void resizedByUser(int column, int size) {
        if (m_fitting || column < 0 || column >= count())
            return;
        const std::vector<ColumnFit::Bounds> bounds = effectiveBounds();
        QHeaderView& header = *m_table.horizontalHeader();
        m_fitting = true;
        const ColumnFit::Bounds& dragged = bounds[static_cast<std::size_t>(column)];
        const int bounded = ColumnFit::boundedWidth(size, dragged.minimum, dragged.maximum);
        if (bounded != size)
            header.resizeSection(column, bounded);
        // The free column gives or takes what the drag changed, so the
        // table still fills its width while it can.
        for (int free = count() - 1; free >= 0; --free) {
            const ColumnFit::Bounds& freeBounds = bounds[static_cast<std::size_t>(free)];
            if (free == column || !freeBounds.free())
                continue;
            int others = 0;
            for (int other = 0; other < count(); ++other)
                if (other != free)
                    others += header.sectionSize(other);
            header.resizeSection(free,
                                 ColumnFit::boundedWidth(m_table.viewport()->width() - others,
                                                         freeBounds.minimum, freeBounds.maximum));
            break;
        }
        m_fitting = false;
    }

    QTableView& m_table;
    std::vector<ColumnFit::Bounds> m_columns;
    std::vector<ColumnFit::TextWidths> m_textWidths;
    bool m_fitting = false;
};

} // namespace

void setUp(QTableView& table, int rowPadding, std::vector<ColumnFit::Bounds> columns) {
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

void setTextWidths(QTableView& table, std::vector<ColumnFit::TextWidths> widths) {
    if (auto* fitter = table.findChild<ColumnFitter*>(QStringLiteral("columnFitter"),
                                                      Qt::FindDirectChildrenOnly))
        fitter->setTextWidths(std::move(widths));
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

ColumnFit::TextWidths textWidths(const QTableView& table, std::vector<std::string_view> texts,
                                 const std::function<QString(std::string_view)>& shown) {
    const auto widest = [&](const std::vector<std::string_view>& measured) {
        std::vector<QString> written;
        written.reserve(measured.size());
        for (const std::string_view text : measured)
            written.push_back(shown(text));
        return neededWidth(table, written);
    };
    if (texts.empty())
        return {};
    const int common = widest(ColumnFit::commonTexts(texts));
    return {widest(ColumnFit::longestTexts(std::move(texts))), common};
}

} // namespace vantorel::RowTable
