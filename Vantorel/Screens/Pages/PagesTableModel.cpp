/*
 * Feeds the pages table: holds one vector of rows and turns a row and column into text, colour,
 * tooltip or alignment at the moment the view asks. Cell content comes from `pageCell` and column
 * titles from `pagesHeader`, so nothing is formatted when new rows arrive. `setRows` is the one
 * place that changes the rows, and it wraps the change in a model reset.
 */
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Pages/PagesTableModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <QApplication>
#include <QPalette>
#include <QTextDocument>

namespace vantorel {

namespace {

QColor cellColour(CellTextRole role, const QPalette& palette) {
    switch (role) {
    case CellTextRole::primary:
        return Theme::primaryText(palette);
    case CellTextRole::secondary:
        return Theme::secondaryText(palette);
    case CellTextRole::orange:
        return Theme::color(Theme::SystemColor::orange, palette);
    case CellTextRole::red:
        return Theme::color(Theme::SystemColor::red, palette);
    }
    // Reached only by a role value outside the cases above; it falls back to the ordinary text
    // colour.
    return Theme::primaryText(palette);
}

// Order and length count: the rows A, B and the rows B, A differ, so a new sort order leads to a
// reset. Two empty lists are the same.
bool sameRows(const std::vector<PageRow>& a, const std::vector<PageRow>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PageRow& x, const PageRow& y) {
                          return x.page == y.page && x.issues == y.issues && x.links == y.links;
                      });
}

} // namespace

PagesTableModel::PagesTableModel(std::shared_ptr<const LocaleServices> locale, QObject* parent)
    : QAbstractTableModel(parent)
    , m_locale(std::move(locale)) {}

void PagesTableModel::setRows(std::vector<PageRow> rows) {
    // A reset makes attached views drop their selection and current cell, so a refresh that brings
    // equal rows must not cause one.
    if (sameRows(rows, m_rows))
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PagesTableModel::rowOf(const std::string& url) const {
    // A linear search in display order; if a URL occurred twice, the upper row would win.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].url() == url)
            return static_cast<int>(i);
    return -1;
}

int PagesTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent must report zero, as Qt's model contract asks.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PagesTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : pagesColumnCount;
}

QVariant PagesTableModel::data(const QModelIndex& index, int role) const {
    // Checked before `m_rows` is indexed below, which does no bounds check of its own.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= pagesColumnCount)
        return {};
    const auto column = static_cast<PagesColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(pageCell(m_rows[index.row()], column, *m_locale).text);
    case Qt::ForegroundRole: {
        const PageCell cell = pageCell(m_rows[index.row()], column, *m_locale);
        return cellColour(cell.role, QApplication::palette());
    }
    case Qt::ToolTipRole: {
        const PageCell cell = pageCell(m_rows[index.row()], column, *m_locale);
        if (!cell.help)
            return {};
        // Escaped, so that a tooltip holding site text never reads as markup.
        return Qt::convertFromPlainText(QString::fromStdString(*cell.help));
    }
    case Qt::TextAlignmentRole:
        if (pagesHeader(column).numeric)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant PagesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= pagesColumnCount)
        return {};
    const PagesHeader& header = pagesHeader(static_cast<PagesColumn>(section));
    if (role == Qt::DisplayRole)
        return QString::fromStdString(header.title);
    if (role == Qt::TextAlignmentRole && header.numeric)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // An empty value leaves the choice to the header view, so text columns get its default
    // alignment.
    return {};
}

} // namespace vantorel
