#pragma once

// One row of the history list: the start time with the "Shown" mark, the
// status line, and the counts of a finished scan or progress for a running
// one. Built afresh from the rules' texts; no state of its own.

#include <VantorelModel/Screens/HistoryView.h>

#include <QWidget>

namespace vantorel {

class ScanHistoryRowWidget : public QWidget {
    Q_OBJECT

public:
    ScanHistoryRowWidget(const ScanHistoryRowTexts& texts, QWidget* parent = nullptr);
};

} // namespace vantorel
