/*
 * Serves finding cells to a Qt table view from a list of rows and the shared scan content they
 * point into. setRows swaps both inside one model reset; data() then reads the finding behind the
 * requested row and picks a text, tool tip, icon or colour by role and column. The order of
 * findingColumns decides what a column number means, for cells and headers alike. rowID and rowOf
 * translate between row positions, which shift as the list is sorted or filtered, and the ids that
 * a selection can hold on to.
 */
#include <Vantorel/Kit/SeverityBadge.h>
#include <Vantorel/Kit/Theme.h>
#include <Vantorel/Screens/Issues/FindingsTableModel.h>
#include <Vantorel/Screens/Issues/IssuesStyle.h>
#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <QGuiApplication>
#include <QTextDocument>

namespace vantorel {

using namespace IssuesStyle;

void FindingsTableModel::setRows(std::shared_ptr<const ScanContent> content,
                                 std::vector<FindingRow> rows) {
    // A reset makes attached views drop their selection and current cell, so an unchanged list
    // must not cause one. The content is compared by pointer, the rows by value.
    if (content == m_content && rows == m_rows)
        return;
    beginResetModel();
    m_content = std::move(content);
    m_rows = std::move(rows);
    endResetModel();
}

std::optional<std::int64_t> FindingsTableModel::rowID(int row) const {
    // An invalid QModelIndex has row -1, so a caller may pass its row straight in and gets nothing
    // back.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)].id;
}

std::optional<int> FindingsTableModel::rowOf(std::int64_t rowID) const {
    // A linear search by id; an id that is not among the current rows gives no position.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == rowID)
            return static_cast<int>(row);
    }
    return std::nullopt;
}

int FindingsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FindingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(findingColumns.size());
}

QVariant FindingsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const Finding& finding = *m_rows[static_cast<std::size_t>(index.row())].finding;
    const FindingSortKey column = findingColumns[static_cast<std::size_t>(index.column())].key;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case FindingSortKey::severityRank:
            return qtText(label(finding.severity));
        case FindingSortKey::title:
            return qtText(descriptor(finding.code).title);
        case FindingSortKey::url:
            return qtText(displayPath(finding.url));
        case FindingSortKey::detail:
            return qtText(finding.detail);
        }
        break;
    case Qt::ToolTipRole:
        // Tool tips guess rich text; this form always shows the characters as written.
        if (column == FindingSortKey::url)
            return Qt::convertFromPlainText(qtText(finding.url));
        if (column == FindingSortKey::detail)
            return Qt::convertFromPlainText(qtText(finding.detail));
        break;
    case Qt::DecorationRole:
        if (column == FindingSortKey::severityRank)
            return SeverityBadge::icon(finding.severity, QGuiApplication::palette());
        break;
    case Qt::ForegroundRole:
        if (column == FindingSortKey::detail)
            return Theme::secondaryText(QGuiApplication::palette());
        break;
    case Qt::AccessibleTextRole:
        if (column == FindingSortKey::severityRank)
            return qtText(label(finding.severity));
        break;
    default:
        break;
    }
    // Role and column pairs without a value of their own end here; the empty QVariant leaves the
    // view its default.
    return {};
}

QVariant FindingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= findingColumns.size())
        return {};
    return qtText(findingColumns[static_cast<std::size_t>(section)].title);
}

} // namespace vantorel
