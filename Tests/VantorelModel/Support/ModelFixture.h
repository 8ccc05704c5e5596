#pragma once

// An application model on the real scan engine and store (a fresh SQLite
// file, the libcurl transport and a local HTTP server), with a manual main
// thread, background work run at once, settings in memory, a prepared file
// dialog and an MCP controller on listeners the test drives. The store's
// clock moves only when the test moves it.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelModel/Support/ControllerFixture.h>
#include <Tests/VantorelModel/Support/ModelDoubles.h>
#include <VantorelCrawler/Render/HTMLRenderer.h>
#include <VantorelModel/App/AppModel.h>

#include <memory>
#include <string>
#include <vector>

namespace vantorel::testing {

class ModelFixture {
public:
    // Settings stored before the model is made, if any, go into `settings`.
    // Without a renderer the engine refuses scans that ask for rendering.
    explicit ModelFixture(std::shared_ptr<HTMLRenderer> renderer = nullptr);
    ~ModelFixture();

    // Built on first use, with a controller over the same main thread and settings.
    AppModel& model();
    std::shared_ptr<AppModel> sharedModel();

    ScanStore& store() { return *m_store; }
    ScanEngine& engine() { return *m_engine; }
    LocalHTTPServer& server() { return m_server; }
    ManualClock& clock() { return *m_clock; }
    ManualExecutor& main() { return *controller.main; }

    // Runs what is due on the main thread.
    void run() { controller.main->runPending(); }
    // Waits for every scan the engine runs, then lets the polling see that
    // they ended: the lists reload and polling stops.
    void finishScans();

    // Drops the model and the engine as the application's end does; true
    // when nothing else kept the engine, so its scans were stopped and saved.
    bool quit();
    // A new engine and model on the same store, as the next launch makes them.
    void relaunch();

    // A site of a few pages on the local server.
    void serveSite();
    std::string siteURL(std::string_view path = "/") const { return m_server.url(path); }

    // A project with a scan row of the store's own making: running, or
    // completed (or failed) when a status is given. The store's clock moves
    // on a second for each.
    ScanRecord storedScan(const std::string& startURL, ScanStatus status = ScanStatus::completed);

    // The model's operation with its completion run: the operation is
    // called with a completion that notes it ran, then the main thread runs.
    void complete(const std::function<void(AppModel::Done)>& operation);

    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<PreparedFileSaver> saver = std::make_shared<PreparedFileSaver>();
    ControllerFixture controller;
    // Gates routes; open unless a test closes it.
    void holdSite();
    void releaseSite();

private:
    std::shared_ptr<ScanEngine> makeEngine() const;

    std::shared_ptr<HTMLRenderer> m_renderer;
    TemporaryDirectory m_folder;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();
    LocalHTTPServer m_server;
    std::shared_ptr<ScanStore> m_store;
    std::shared_ptr<ScanEngine> m_engine;
    std::shared_ptr<AppModel> m_model;
    struct Hold;
    std::shared_ptr<Hold> m_hold;
};

} // namespace vantorel::testing
