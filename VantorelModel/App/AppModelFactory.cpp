// The one place where the process's long-lived services are made and wired.

#include <VantorelAnalysis/Configuration/AnalyzerConfiguration.h>
#include <VantorelCore/Support/BuildInfo.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>
#include <VantorelCrawler/Resources/MissingPageProber.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelModel/App/AppModel.h>
#include <VantorelModel/App/ScanDatabaseOpenError.h>
#include <VantorelModel/MCP/ObservedToolHandler.h>
#include <VantorelModel/Platform/AppEnvironment.h>
#include <VantorelModel/Platform/DataFolderLock.h>
#include <VantorelModel/Platform/MainThreadWait.h>
#include <VantorelModel/Platform/WorkerPool.h>
#include <VantorelModel/Secrets/SecretServiceStore.h>
#include <VantorelModel/Settings/SettingsFile.h>

namespace vantorel {
namespace {

constexpr double resourceTimeoutSeconds = 120;
constexpr std::int64_t concurrentScans = 2;
constexpr double browserIdleSeconds = 30;
// Scan starts and the waits for a scan's end hold a worker each.
constexpr std::size_t backgroundThreads = 4;

ChromiumRenderer::Options rendererOptions() {
    ChromiumRenderer::Options options;
    options.timeout = std::chrono::duration<double>(15.0);
    options.settle = std::chrono::duration<double>(0.4);
    options.pollInterval = std::chrono::duration<double>(0.25);
    options.maxConcurrent = 2;
    options.viewport = ChromiumRenderer::Viewport{1280, 900};
    // Long enough to keep the browser through a scan's pauses between
    // renders, short enough that an idle application gives its memory back.
    options.idleLimit = std::chrono::duration<double>(browserIdleSeconds);
    return options;
}

// Every key the application keeps, so that a value of another kind in
// the file is told from one never stored.
SettingsStore::Kinds knownSettings() {
    SettingsStore::Kinds known = CrawlerSettings::settingKinds();
    for (const auto& kinds : {MCPController::settingKinds(), AppModel::settingKinds()})
        known.insert(known.end(), kinds.begin(), kinds.end());
    return known;
}

} // namespace

std::shared_ptr<AppModel> AppModel::live(std::shared_ptr<MainExecutor> main,
                                         std::shared_ptr<FileSaver> fileSaver) {
    // The folder, and the lock on it before the store opens: a second
    // instance must not mark this one's running scans as interrupted. What
    // keeps either or the store from opening is told by its reason.
    std::filesystem::path database;
    std::shared_ptr<DataFolderLock> lock;
    std::shared_ptr<ScanStore> store;
    try {
        database = applicationSupportFolder() / "Scans.sqlite";
        lock = DataFolderLock::acquire(database.parent_path());
        store = std::make_shared<ScanStore>(database.string(), std::make_shared<SystemClock>(),
                                            randomUUIDText);
    } catch (const DataFolderLockError&) {
        throw;
    } catch (...) {
        throw ScanDatabaseOpenError::diagnosed(std::current_exception(), database);
    }

    auto settings =
        std::make_shared<SettingsFile>(settingsFolder() / SettingsFile::fileName, knownSettings());
    auto crawler = std::make_shared<CrawlerSettings>(settings);
    auto transport = std::make_shared<CurlTransport>(resourceTimeoutSeconds);
    // One renderer for the process: at most two pages render at a time
    // across every scan.
    auto renderer = std::make_shared<ChromiumRenderer>(rendererOptions());
    auto resourceTransport = CurlTransport::rejectingCredentials(resourceTimeoutSeconds);
    // The settings' thresholds reach the analysis through the scan defaults.
    SiteAnalyzer analyzer{PageAnalyzer(AnalyzerConfiguration())};
    auto engine =
        std::make_shared<ScanEngine>(store, transport, crawler->scanDefaults(), std::move(analyzer),
                                     renderer, concurrentScans, resourceTransport);

    auto model = AppModel::create(
        engine, crawler, std::make_shared<PendingDirectUpdateChannel>(),
        Services{main, std::make_shared<WorkerPool>(backgroundThreads), settings, fileSaver});
    model->keepAlive(std::move(lock));

    // After every tool call, before its answer goes back: the call is
    // counted and the lists reload, so an agent's websites and scans show
    // and polling follows a scan an agent started. The hook reaches the
    // model only weakly, so model, controller, handler and hook form no
    // cycle; the application's end cancels the call, which lets the hook's
    // wait go while the main thread waits for the call.
    std::weak_ptr<AppModel> weakModel = model;
    auto tools = std::make_shared<ObservedToolHandler>(
        std::make_shared<VantorelToolHandler>(engine),
        [weakModel, main](const std::string& tool, std::stop_token stop) {
            runOnMainAndWait(
                *main,
                [weakModel, tool] {
                    auto self = weakModel.lock();
                    if (!self)
                        return;
                    if (MCPController* controller = self->mcp())
                        controller->recordToolCall(tool);
                    self->reloadProjects();
                },
                std::move(stop));
        });

    // Onboarding decides whether a server never switched on or off starts,
    // so its state guards access as the controller's own keys do.
    const bool onboardingComplete = settings->boolValue(onboardingCompleteKey).value_or(false);
    auto controller = MCPController::create(
        tools, std::make_shared<SecretServiceStore>(std::string(BuildInfo::applicationIdentifier)),
        settings, onboardingComplete, MCPController::Services::live(main), {onboardingCompleteKey});
    model->setMCP(std::move(controller));

    // Later settings changes reach the engine as new scan defaults; a scan
    // that starts meanwhile may still use the previous ones.
    crawler->setOnChange([main, engine](const ScanDefaults& defaults) {
        main->post([engine, defaults] { engine->setDefaults(defaults); });
    });
    return model;
}

} // namespace vantorel
