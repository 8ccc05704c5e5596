#pragma once

// An expanded finding row of the comparison sheet: the row's own lines with
// the "Details" disclosure open, then what was found, the evidence and the
// site assessment. Emits collapseRequested when the disclosure is closed.

#include <VantorelModel/Screens/ComparisonView.h>

#include <QWidget>

class QToolButton;

namespace vantorel {

class ComparisonFindingDetails : public QWidget {
    Q_OBJECT

public:
    explicit ComparisonFindingDetails(const ComparisonFindingRow& row, QWidget* parent = nullptr);

signals:
    void collapseRequested();

private:
    QWidget* detailBody(const ComparisonFindingRow& row);
};

} // namespace vantorel
