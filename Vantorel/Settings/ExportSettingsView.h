#pragma once

#include <QWidget>

namespace vantorel {

// The Exports tab: what the export formats hold and where exports are made.
class ExportSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ExportSettingsView(QWidget* parent = nullptr);
};

} // namespace vantorel
