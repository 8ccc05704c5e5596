#pragma once

// The application's one model: what the main window, the sidebar, the
// result screens, onboarding, the settings window and the menu commands
// read and change. It holds the long-lived services (the scan engine, the
// crawler settings, the MCP controller, the update channel), mirrors the
// store's websites and scans (at most the 200 newest of each website),
// keeps the user's selection and issue filter, follows running scans by
// polling the engine, caches finished scans' results, and starts, deletes,
// compares and exports scans.
//
// Threads: every member runs on the main thread, and the screens observe
// the model through `changed`. What blocks (the store, a scan's start, the
// wait for a scan's end, file writes) runs on the BackgroundExecutor; its
// result comes back through the MainExecutor, where the state changes and
// then the operation's completion runs. So the UI thread never waits on
// the engine, the store or the disk, and other work (a screen's action, a
// polling pass, the reload after an agent's tool call) may run between an
// operation's start and its end. The engine's progress queries and cancel
// never block, so they are called directly.
//
// Errors: no operation throws to the screens. Each failure ends in
// `lastError` as one sentence (userMessage), which the main window shows
// in an alert, or the new-scan sheet inline.

#include <VantorelCore/Display/IssueScope.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/MainExecutor.h>
#include <VantorelCore/Support/RawValueEnum.h>
#include <VantorelEngine/Engine/ScanEngine.h>
#include <VantorelModel/App/ComparisonContent.h>
#include <VantorelModel/App/ExportFormat.h>
#include <VantorelModel/App/ScanContent.h>
#include <VantorelModel/MCP/MCPController.h>
#include <VantorelModel/Observation/Signal.h>
#include <VantorelModel/Platform/BackgroundExecutor.h>
#include <VantorelModel/Platform/FileSaver.h>
#include <VantorelModel/Settings/CrawlerSettings.h>
#include <VantorelModel/Settings/SettingsStore.h>
#include <VantorelModel/Updates/UpdateChannel.h>
#include <VantorelStore/Store/Project.h>
#include <VantorelStore/Store/ScanRecord.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vantorel {

class AppModel : public std::enable_shared_from_this<AppModel> {
public:
    // The result screens of a website, in the order of the View menu.
    enum class Section { overview, issues, pages, history };

    // What the user picks for one scan.
    struct ScanOptions {
        std::int64_t maxPages = 500;
        bool renderJavaScript = true;
        CrawlScope scope = CrawlScope::host;
        bool operator==(const ScanOptions&) const = default;
    };

    enum class Property {
        projects,
        scansByProject,
        progress,
        contents,
        lastError,
        selectedProjectID,
        section,
        pinnedScanID,
        issueCodeFilter,
        issueScope,
        isShowingNewScan,
        onboardingComplete,
        pollTask,
    };

    // The platform the model runs on.
    struct Services {
        std::shared_ptr<MainExecutor> main;
        std::shared_ptr<BackgroundExecutor> background;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<FileSaver> fileSaver;
    };

    using Done = std::function<void()>;

    static constexpr const char* onboardingCompleteKey = "onboarding.complete";
    // The folder the last export was saved in, as an absolute path.
    static constexpr const char* exportFolderKey = "export.lastFolder";
    // The model's two keys and the kind of value each holds.
    static SettingsStore::Kinds settingKinds();
    static constexpr std::chrono::milliseconds pollInterval{400};
    static constexpr std::int64_t scansPerWebsite = 200;
    static constexpr const char* interruptedScansFailedText =
        "Scans that were running when Vantorel quit could not be marked as interrupted.";
    static constexpr const char* exportFailedText = "The export could not be saved.";

    // A model over these services, every observed property at its start
    // value and onboardingComplete read from the settings. The MCP
    // controller is set afterwards (setMCP), because its tool hook needs
    // the model.
    static std::shared_ptr<AppModel> create(std::shared_ptr<ScanEngine> engine,
                                            std::shared_ptr<CrawlerSettings> crawler,
                                            std::shared_ptr<UpdateChannel> updates,
                                            Services services);

    // The application's model with every long-lived service built and
    // wired: the data folder and its lock, the scan database, the crawler
    // settings, both transports, the renderer, the analyzer, the engine,
    // the update channel, the tool handler and the MCP controller. Starts
    // nothing. Throws DataFolderLockError when another instance holds the
    // data folder, and ScanDatabaseOpenError (its reason and file) when the
    // folder cannot be made or locked or the database cannot be opened or
    // migrated; nothing of what it built outlives the call then.
    static std::shared_ptr<AppModel> live(std::shared_ptr<MainExecutor> main,
                                          std::shared_ptr<FileSaver> fileSaver);

    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // --- Services, fixed once wired -------------------------------------------

    ScanEngine& engine() const { return *m_engine; }
    const std::shared_ptr<ScanEngine>& sharedEngine() const { return m_engine; }
    CrawlerSettings& crawler() const { return *m_crawler; }
    // Set by the factory; absent only in a model built without one.
    MCPController* mcp() const { return m_mcp.get(); }
    UpdateChannel& updates() const { return *m_updates; }
    // The main thread's executor, for what the screens wait on (the next
    // change of a shown relative date): tests move its clock.
    MainExecutor& mainExecutor() const { return *m_services.main; }
    void setMCP(std::shared_ptr<MCPController> controller) { m_mcp = std::move(controller); }
    // Something that must live as long as the model (the data folder's lock).
    void keepAlive(std::shared_ptr<void> object) { m_keptAlive.push_back(std::move(object)); }

    // --- Observed state ---------------------------------------------------------

    const std::vector<Project>& projects() const { return m_projects; }
    const std::map<std::string, std::vector<ScanRecord>>& scansByProject() const {
        return m_scansByProject;
    }
    const std::map<std::string, ScanProgress>& progress() const { return m_progress; }
    const std::map<std::string, std::shared_ptr<const ScanContent>>& contents() const {
        return m_contents;
    }
    const std::optional<std::string>& lastError() const { return m_lastError; }
    void setLastError(std::optional<std::string> message);
    const std::optional<std::string>& selectedProjectID() const { return m_selectedProjectID; }
    void setSelectedProjectID(std::optional<std::string> projectID);
    Section section() const { return m_section; }
    void setSection(Section section);
    const std::map<std::string, std::string>& pinnedScanID() const { return m_pinnedScanID; }
    void pinScan(const std::string& projectID, const std::string& scanID);
    void unpinScan(const std::string& projectID);
    std::optional<IssueCode> issueCodeFilter() const { return m_issueCodeFilter; }
    // A code also reveals its category: the scope changes when it hides the code.
    void setIssueCodeFilter(std::optional<IssueCode> code);
    const IssueScope& issueScope() const { return m_issueScope; }
    // A code filter the new scope hides is cleared.
    void setIssueScope(IssueScope scope);
    bool isShowingNewScan() const { return m_isShowingNewScan; }
    void setShowingNewScan(bool showing);
    bool onboardingComplete() const { return m_onboardingComplete; }
    // Also stores "onboarding.complete", even an unchanged value.
    void setOnboardingComplete(bool complete);
    // Whether progress polling runs.
    bool isPolling() const { return m_pollTask != nullptr; }

    Signal<Property> changed;

    // --- Launch and lists (completions run on the main thread) ------------------

    // Once, before the main view or onboarding shows: marks scans left
    // running by the last quit interrupted, loads the lists, selects the
    // first website, ends onboarding for a user with websites, and starts
    // the MCP server when it is switched on.
    void launch(Done done = {});
    // Reads the websites, then each one's scans, from the store.
    void reloadProjects(Done done = {});

    // The scan the result screens show for a website: the pinned one while
    // it is listed, else the newest that is not running, else the newest.
    std::optional<ScanRecord> displayedScan(const std::string& projectID) const;
    std::optional<ScanRecord> runningScan(const std::string& projectID) const;
    // The latest completed scan of the same website that started before it
    // (of those that `counts`, when given).
    std::optional<ScanRecord>
    previousScan(const ScanRecord& scan,
                 const std::function<bool(const ScanRecord&)>& counts = {}) const;

    // --- Scans --------------------------------------------------------------

    // The settings' page limit and scope; rendering only where the engine can render.
    ScanOptions defaultScanOptions() const;
    // Gives the id of the started scan (or of the scan of the same site
    // already running), or nothing after setting lastError.
    void startScan(const std::string& address, std::optional<ScanOptions> options,
                   std::function<void(std::optional<std::string>)> completion = {});
    // A new scan of the website with the options of its newest scan.
    void rescan(const Project& project, Done done = {});
    // Stops the website's running scan and waits for its end first.
    void deleteProject(const Project& project, Done done = {});
    // Does nothing for a running scan.
    void deleteScan(const ScanRecord& scan, Done done = {});
    // Runs `done` on the main thread once the scan has ended (soon, when it
    // is not running), unless the model has gone first. Neither the model
    // nor the engine is held meanwhile: quitting stops and saves the scan as
    // it does every other.
    void whenScanEnds(const std::string& scanID, Done done);
    // Starts polling while a listed scan runs, stops it otherwise.
    void updatePolling();
    // One polling pass.
    void refreshProgress(Done done = {});

    // The cached results, or nothing; never reads the store.
    std::shared_ptr<const ScanContent> content(const std::string& scanID) const;
    // Caches a finished scan's results; a running scan is left alone.
    void loadContent(const std::string& scanID, Done done = {});

    // --- Export and comparison ------------------------------------------------

    // Where the next export's dialog opens: the folder of the last export
    // while it exists, else the documents folder.
    std::filesystem::path exportFolder() const;
    // Asks where to save, then writes the file.
    void exportScan(const ScanRecord& scan, ExportFormat format, Done done = {});
    // The file's bytes, read from the store afresh. Blocks; never on the
    // main thread. Throws the store's or the exporter's error.
    Bytes exportData(const ScanRecord& scan, ExportFormat format) const;
    // The same bytes handed to `sink` as they are made, as a save writes
    // them to the file.
    void writeExport(const ScanRecord& scan, ExportFormat format, const ByteSink& sink) const;
    // Against a head scan that did not complete, only findings on pages it
    // reached count as resolved, here and in the export. Nothing after
    // setting lastError.
    void comparison(const ScanRecord& base, const ScanRecord& head,
                    std::function<void(std::shared_ptr<const ComparisonContent>)> completion);
    // The comparison document's bytes. Blocks; never on the main thread.
    Bytes comparisonExportData(const ScanRecord& base, const ScanRecord& head) const;
    void exportComparison(const ScanRecord& base, const ScanRecord& head, Done done = {});

private:
    struct PollTask {
        bool cancelled = false;
    };

    // What a background job gave: its value, or the error it threw.
    template <typename T>
    struct Attempt {
        std::optional<T> value;
        std::exception_ptr error;
    };

    AppModel(std::shared_ptr<ScanEngine> engine, std::shared_ptr<CrawlerSettings> crawler,
             std::shared_ptr<UpdateChannel> updates, Services services);

    // Runs `work` on the background executor, then `then` with its outcome
    // on the main thread, if the model still exists.
    template <typename Work, typename Then>
    void offMain(Work work, Then then);

    template <typename T>
    void update(T& field, T value, Property property);

    void setProjects(std::vector<Project> projects);
    void setScansByProject(std::map<std::string, std::vector<ScanRecord>> scans);
    void setProgress(std::map<std::string, ScanProgress> progress);
    void setContent(const std::string& scanID, std::shared_ptr<const ScanContent> content);
    void removeContent(const std::string& scanID);
    void schedulePollPass(std::shared_ptr<PollTask> task, std::chrono::milliseconds delay);
    // The next export's dialog opens in the folder of this saved one.
    void rememberExportFolder(const std::filesystem::path& savedFile);
    // Asks where to save, then writes what `bytes` hands its sink on the
    // background executor.
    void saveExport(const std::string& suggestedName, FileSaver::ContentType type,
                    std::function<void(const ByteSink&)> bytes, Done done);

    // First, so that it goes last: the data folder's lock outlasts the store.
    std::vector<std::shared_ptr<void>> m_keptAlive;
    const std::shared_ptr<ScanEngine> m_engine;
    const std::shared_ptr<CrawlerSettings> m_crawler;
    const std::shared_ptr<UpdateChannel> m_updates;
    const Services m_services;
    std::shared_ptr<MCPController> m_mcp;

    std::vector<Project> m_projects;
    std::map<std::string, std::vector<ScanRecord>> m_scansByProject;
    std::map<std::string, ScanProgress> m_progress;
    std::map<std::string, std::shared_ptr<const ScanContent>> m_contents;
    std::optional<std::string> m_lastError;
    std::optional<std::string> m_selectedProjectID;
    Section m_section = Section::overview;
    std::map<std::string, std::string> m_pinnedScanID;
    std::optional<IssueCode> m_issueCodeFilter;
    IssueScope m_issueScope = IssueScope::seo();
    bool m_isShowingNewScan = false;
    bool m_onboardingComplete = false;
    std::shared_ptr<PollTask> m_pollTask;
};

template <>
struct EnumTable<AppModel::Section> {
    using Section = AppModel::Section;
    static constexpr std::array entries{
        EnumEntry{Section::overview, "Overview"},
        EnumEntry{Section::issues, "Issues"},
        EnumEntry{Section::pages, "Pages"},
        EnumEntry{Section::history, "History"},
    };
};

template <typename Work, typename Then>
void AppModel::offMain(Work work, Then then) {
    using Value = std::invoke_result_t<Work&>;
    m_services.background->run([weak = weak_from_this(), main = m_services.main,
                                work = std::move(work), then = std::move(then)]() mutable {
        // Shared, so the main thread's task copies no results.
        auto attempt = std::make_shared<Attempt<Value>>();
        try {
            attempt->value.emplace(work());
        } catch (...) {
            attempt->error = std::current_exception();
        }
        main->post([weak, attempt, then = std::move(then)]() mutable {
            if (auto self = weak.lock())
                then(*self, std::move(*attempt));
        });
    });
}

} // namespace vantorel
