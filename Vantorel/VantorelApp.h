#pragma once

// The application: its start-up and its windows. Start-up runs once: under
// a test harness nothing is built; otherwise the update controller, then
// the application model through its factory. When the factory fails the
// window shows the start-up failure and nothing else starts; when another
// instance holds the data folder, the process says so and ends.

#include <Vantorel/QtFileSaver.h>
#include <Vantorel/QtMainExecutor.h>
#include <VantorelModel/App/AppModel.h>

#include <memory>
#include <optional>
#include <string>

namespace vantorel {

class MainWindow;

class VantorelApp {
public:
    // On the GUI thread, with the QApplication made.
    VantorelApp();
    ~VantorelApp();
    VantorelApp(const VantorelApp&) = delete;
    VantorelApp& operator=(const VantorelApp&) = delete;

    const std::shared_ptr<AppModel>& model() const { return m_model; }
    const std::optional<std::string>& startupError() const { return m_startupError; }
    // Another instance runs: the caller tells the user and ends the process.
    bool isAlreadyRunning() const { return m_alreadyRunning; }

    // The main window, made on first use.
    MainWindow& mainWindow();

private:
    std::shared_ptr<QtMainExecutor> m_main;
    std::shared_ptr<QtFileSaver> m_fileSaver;
    std::shared_ptr<AppModel> m_model;
    std::optional<std::string> m_startupError;
    bool m_alreadyRunning = false;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace vantorel
