#pragma once

// One row of "Changed values": what changed, the page's URL when the row is
// about one page, the values before and after, and where they come from.
// Every text is selectable and shown as written.

#include <VantorelModel/Screens/ComparisonView.h>

#include <QWidget>

namespace vantorel {

class ValueChangeRowWidget : public QWidget {
    Q_OBJECT

public:
    explicit ValueChangeRowWidget(const ValueChangeRow& row, QWidget* parent = nullptr);
};

} // namespace vantorel
