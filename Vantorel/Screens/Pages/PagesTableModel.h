#pragma once

// The pages table's Qt model: shows the rows the screen rules give, in
// their order, and computes each cell's text only when the view asks for
// it, so that ten thousand pages cost one row vector, not sixty thousand
// strings. Sorting and filtering stay in the rules.

#include <VantorelModel/Screens/PagesView.h>

#include <QAbstractTableModel>
#include <memory>
#include <vector>

namespace vantorel {

class LocaleServices;

class PagesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PagesTableModel(std::shared_ptr<const LocaleServices> locale,
                             QObject* parent = nullptr);

    // Resets the table only when the rows differ from the shown ones.
    void setRows(std::vector<PageRow> rows);
    const std::vector<PageRow>& rows() const { return m_rows; }
    // The row showing the page URL, or -1.
    int rowOf(const std::string& url) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const LocaleServices> m_locale;
    std::vector<PageRow> m_rows;
};

} // namespace vantorel
