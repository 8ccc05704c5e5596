#pragma once

// An expanded finding row of the comparison sheet: the row's own lines with
// the "Details" disclosure open, then what was found, the evidence and the
// site assessment. Emits collapseRequested when the disclosure is closed.

#include <VantorelModel/Screens/Clipboard.h>
#include <VantorelModel/Screens/ComparisonView.h>

#include <QWidget>
#include <chrono>
#include <memory>

class QToolButton;

namespace vantorel {

class ComparisonFindingDetails : public QWidget {
    Q_OBJECT

public:
    // Evidence values are copied to `clipboard`.
    ComparisonFindingDetails(const ComparisonFindingRow& row, std::shared_ptr<Clipboard> clipboard,
                             std::chrono::milliseconds copyMark, QWidget* parent = nullptr);

signals:
    void collapseRequested();

private:
    QWidget* detailBody(const ComparisonFindingRow& row, std::shared_ptr<Clipboard> clipboard,
                        std::chrono::milliseconds copyMark);
};

} // namespace vantorel
