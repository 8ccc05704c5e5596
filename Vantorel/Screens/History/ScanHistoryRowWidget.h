#pragma once

// One row of the history list: the start time with the "Shown" mark, the
// status line, and the counts of a finished scan or progress for a running
// one. Built afresh from the rules' texts; no state of its own.

#include <VantorelModel/Screens/HistoryView.h>

#include <QWidget>
#include <vector>

class QLabel;

namespace vantorel {

class ScanHistoryRowWidget : public QWidget {
    Q_OBJECT

public:
    ScanHistoryRowWidget(const ScanHistoryRowTexts& texts, QWidget* parent = nullptr);

    // The list paints the selection behind the row. On it every text and
    // symbol takes the selection's text colour: grey and the severity
    // colours fade into the highlight.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

private:
    struct Symbol {
        QLabel* label;
        Severity severity;
    };

    QWidget* severityCount(const ScanHistorySeverityCount& count);
    void applyColours();

    bool m_selected = false;
    std::vector<QLabel*> m_primary;
    std::vector<QLabel*> m_secondary;
    std::vector<Symbol> m_symbols;
    QWidget* m_spinner = nullptr;
};

} // namespace vantorel
