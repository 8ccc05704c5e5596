/*
 * Builds the application model at construction and sorts what goes wrong into a flag or an error
 * text. The window is made later, on first request, and shares the model through its services.
 * Destruction takes the windows down first.
 */
#include <Vantorel/Kit/QtClipboard.h>
#include <Vantorel/Kit/QtUrlOpener.h>
#include <Vantorel/MainWindow.h>
#include <Vantorel/Settings/SettingsWindow.h>
#include <Vantorel/VantorelApp.h>
#include <VantorelModel/App/ScanDatabaseOpenError.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Platform/DataFolderLock.h>
#include <VantorelModel/Updates/AppUpdater.h>

namespace vantorel {

VantorelApp::VantorelApp()
    : m_main(std::make_shared<QtMainExecutor>())
    , m_fileSaver(std::make_shared<QtFileSaver>()) {
    if (isRunningTests())
        return;
    // Once per process, before the model.
    AppUpdater::shared();
    try {
        m_model = AppModel::live(m_main, m_fileSaver);
    } catch (const DataFolderLockError&) {
        m_alreadyRunning = true;
    } catch (const ScanDatabaseOpenError& error) {
        // Which file, and what the user can do about it.
        m_startupError = error.description();
    } catch (...) {
        m_startupError = ScanDatabaseOpenError::otherText;
    }
}

VantorelApp::~VantorelApp() {
    // The windows go before the model they show.
    delete SettingsWindow::current();
    m_window.reset();
    m_model.reset();
}

MainWindow& VantorelApp::mainWindow() {
    if (!m_window) {
        // After a failed start-up m_model is null here, and the window receives the reason in
        // m_startupError.
        ScreenServices services{m_model, std::make_shared<QtUrlOpener>(),
                                std::make_shared<QtClipboard>(),
                                std::make_shared<const LocaleServices>(), UiTiming{}};
        m_window = std::make_unique<MainWindow>(std::move(services), m_startupError);
        // The saver is created before any window, because the model's factory takes it, so its
        // parent can only be supplied here.
        m_fileSaver->setParentWindow(m_window.get());
    }
    return *m_window;
}

} // namespace vantorel
