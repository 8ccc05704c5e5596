#pragma once

// The findings table's rows: the visible rows the issues rules give, in
// their order. Cells are made when the view asks for them, so a long scan
// costs only its visible rows; the rows point into the loaded content this
// model keeps alive.

#include <VantorelModel/App/ScanContent.h>
#include <VantorelModel/Screens/IssuesViewState.h>

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <vector>

namespace vantorel {

class FindingsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resets the view only when the rows differ.
    void setRows(std::shared_ptr<const ScanContent> content, std::vector<FindingRow> rows);
    const std::vector<FindingRow>& rows() const { return m_rows; }

    std::optional<std::int64_t> rowID(int row) const;
    std::optional<int> rowOf(std::int64_t rowID) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ScanContent> m_content;
    std::vector<FindingRow> m_rows;
};

} // namespace vantorel
