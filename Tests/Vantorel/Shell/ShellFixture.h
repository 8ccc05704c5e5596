#pragma once

// The window shell over a real model: the scan engine and store on a
// SQLite file in a temporary folder, a scripted transport, a manual main
// thread that the test runs together with Qt's event loop, background work
// run at once, settings in memory and desktop fakes. No MCP controller.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>
#include <Tests/Support/ScriptedTransport.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <VantorelModel/App/AppModel.h>

#include <QString>
#include <memory>
#include <string>

class QWidget;

namespace vantorel::testing {

// Key presses as the widget would get them from the keyboard.
void typeText(QWidget* widget, const QString& text);
void pressKey(QWidget* widget, int key);

class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    AppModel& model() { return *m_model; }
    const std::shared_ptr<AppModel>& sharedModel() const { return m_model; }
    ScanEngine& engine() { return *m_engine; }
    ScanStore& store() { return *m_store; }
    ScriptedTransport& transport() { return *m_transport; }
    ManualExecutor& main() { return *m_main; }
    // The store's clock: scans start at its time.
    const std::shared_ptr<ManualClock>& clock() const { return m_clock; }
    ScreenServices services() const { return desktop.services(m_model); }

    // Runs the model's main-thread work and Qt's events until both are idle.
    void run();
    // Launches the model and runs it to its end.
    void launch();

    // A page of the site at `url` the crawl reads, or one that hangs until the scan stops.
    void serve(const std::string& url);
    void hang(const std::string& url);
    // A completed scan of `site`, stored as an audit leaves it, with
    // `critical` critical findings (each a page that answers 404).
    void storeCriticalScan(const std::string& site, int critical);
    // A completed scan of `site` that read `pages` and found `findings`.
    void storeCompletedScan(const std::string& site, const std::vector<PageSnapshot>& pages,
                            const std::vector<Finding>& findings);
    // Starts a scan the way the sheet does, a minute after the last, and gives its id.
    std::string startScan(const std::string& address);
    // Waits for the engine's scans to end and lets the model's polling see it.
    void finishScans();

    FakeDesktop desktop;

private:
    TemporaryDirectory m_folder;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    std::shared_ptr<ManualExecutor> m_main = std::make_shared<ManualExecutor>();
    std::shared_ptr<ScriptedTransport> m_transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<ScanStore> m_store;
    std::shared_ptr<ScanEngine> m_engine;
    std::shared_ptr<AppModel> m_model;
};

} // namespace vantorel::testing
