#pragma once

#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/Observation/Signal.h>

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

class QMessageBox;

namespace vantorel {

class AppMenus;

// The application's one main window. With a model it carries the menu
// commands, runs the model's launch once when first shown and shows the
// model's messages in an alert; without one it shows the start-up failure,
// or nothing at all under a test harness.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* failureTitle = "Vantorel can't start";
    static constexpr const char* failureMessage =
        "Vantorel could not open its scan database in its data folder.";

    explicit MainWindow(std::shared_ptr<AppModel> model,
                        std::optional<std::string> startupError = std::nullopt,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    AppMenus* menus() const { return m_menus; }
    // Whether the model's launch step has run to its end.
    bool hasLaunched() const { return m_launched; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLastError();

    std::shared_ptr<AppModel> m_model;
    AppMenus* m_menus = nullptr;
    bool m_launchStarted = false;
    bool m_launched = false;
    QPointer<QMessageBox> m_alert;
    Connection m_modelChanged;
};

} // namespace vantorel
