#pragma once

// An application model for the history and comparison widget tests: the
// real store on a temporary file and the real engine (no scans started),
// a manual main thread, background work run at once, and a save dialog
// that records what it was asked and answers as told.

#include <Tests/Support/ManualClock.h>
#include <Tests/Support/ManualExecutor.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Vantorel/ScreenTesting.h>
#include <VantorelModel/App/AppModel.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::testing {

class RecordingFileSaver final : public FileSaver {
public:
    void chooseSaveLocation(const std::filesystem::path&, const std::string& suggestedName,
                            ContentType type, Completion completion) override {
        suggestedNames.push_back(suggestedName);
        types.push_back(type);
        completion(answer);
    }
    std::optional<std::filesystem::path> answer;
    std::vector<std::string> suggestedNames;
    std::vector<ContentType> types;
};

class HistoryFixture {
public:
    HistoryFixture();
    ~HistoryFixture();

    AppModel& model() { return *m_model; }
    ScanStore& store() { return *m_store; }
    ManualClock& clock() { return *m_clock; }
    // Runs what is due on the main thread.
    void run() { m_main->runPending(); }
    ScreenServices services() const { return desktop.services(m_model); }
    std::filesystem::path folder() const { return m_folder.path(); }

    // A finished scan of the address with these results, `minutes` after
    // the previous one; the model's lists are reloaded.
    ScanRecord storedScan(const std::string& startURL, const std::vector<Finding>& findings = {},
                          const std::vector<PageSnapshot>& pages = {},
                          ScanStatus status = ScanStatus::completed, bool renderJavaScript = false,
                          int minutes = 60);
    Project project(const std::string& startURL) { return m_store->project(startURL); }

    FakeDesktop desktop;
    std::shared_ptr<RecordingFileSaver> saver = std::make_shared<RecordingFileSaver>();

private:
    TemporaryDirectory m_folder;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>(pinnedNow());
    std::shared_ptr<ManualExecutor> m_main = std::make_shared<ManualExecutor>();
    std::shared_ptr<ScanStore> m_store;
    std::shared_ptr<ScanEngine> m_engine;
    std::shared_ptr<AppModel> m_model;
};

// A finding on a page, with the code's default severity.
Finding pageFinding(IssueCode code, const std::string& url, const std::string& detail = "detail");
PageSnapshot page(const std::string& url, std::int64_t statusCode = 200);

} // namespace vantorel::testing
