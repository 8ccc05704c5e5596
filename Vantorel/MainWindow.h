#pragma once

#include <QMainWindow>

namespace vantorel {

// The application's one main window. Its sidebar and result screens are
// filled in by the application model.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace vantorel
