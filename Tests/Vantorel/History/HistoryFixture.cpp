/*
 * Writes scans straight into the store and has the model reload its projects, so a test sees a
 * scan history without any crawl. One store serves both the engine and the tests. Each stored scan
 * moves the clock, writes its record, then drains the main-thread queue, so the model's lists are
 * current when the call returns. The free functions make the findings and pages to pass in.
 */
#include <Tests/Vantorel/History/HistoryFixture.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>
#include <VantorelModel/Updates/UpdateChannel.h>

#include <atomic>
#include <gtest/gtest.h>

namespace vantorel::testing {

namespace {

class InlineWork final : public BackgroundExecutor {
public:
    // The job is finished when this returns, so a test needs to wait only for the main-thread
    // queue.
    void run(Job job) override { job(); }
};

} // namespace

HistoryFixture::HistoryFixture() {
    // Shared, because the lambda outlives this constructor and its copies must go on with one
    // sequence: id-1, id-2 and so on.
    auto next = std::make_shared<std::atomic<int>>(0);
    m_store = std::make_shared<ScanStore>((m_folder.path() / "Scans.sqlite").string(), m_clock,
                                          [next] { return "id-" + Text::integerText(++*next); });
    ScanDefaults defaults;
    defaults.renderJavaScript = false;
    m_engine = std::make_shared<ScanEngine>(m_store, std::make_shared<CurlTransport>(120.0),
                                            defaults, SiteAnalyzer(), nullptr, 2);
    auto settings = std::make_shared<MemorySettingsStore>();
    m_model = AppModel::create(
        m_engine, std::make_shared<CrawlerSettings>(settings),
        std::make_shared<PendingDirectUpdateChannel>(),
        AppModel::Services{m_main, std::make_shared<InlineWork>(), settings, saver});
}

// The model goes before the engine, and both before the store, executor, clock and folder, which
// are destroyed as members afterwards.
HistoryFixture::~HistoryFixture() {
    m_model.reset();
    m_engine.reset();
}

ScanRecord HistoryFixture::storedScan(const std::string& startURL,
                                      const std::vector<Finding>& findings,
                                      const std::vector<PageSnapshot>& pages, ScanStatus status,
                                      bool renderJavaScript, int minutes) {
    m_clock->advance(std::chrono::minutes(minutes));
    const Project project = m_store->project(startURL);
    const ScanRecord scan =
        m_store->createScan(project.id, startURL, CrawlScope::host, 500, renderJavaScript);
    // A failed scan keeps neither the findings nor the pages passed in, and a running one stays as
    // it was created; any other status saves them.
    if (status == ScanStatus::failed)
        m_store->failScan(scan.id, "Saving the scan failed: test");
    else if (status != ScanStatus::running)
        m_store->saveResults(scan.id, status, std::string(rawValue(status)), pages, CrawlFacts(),
                             findings, std::nullopt);
    bool reloaded = false;
    // The callback writes to a local by reference, so it has to run within the run() below.
    m_model->reloadProjects([&reloaded] { reloaded = true; });
    run();
    EXPECT_TRUE(reloaded);
    // Read again, because `scan` was taken before its status and results were stored.
    return m_store->scan(scan.id);
}

Finding pageFinding(IssueCode code, const std::string& url, const std::string& detail) {
    return Finding::make(code, url, "", detail);
}

PageSnapshot page(const std::string& url, std::int64_t statusCode) {
    PageSnapshot snapshot;
    snapshot.url = url;
    snapshot.finalURL = url;
    snapshot.statusCode = statusCode;
    snapshot.contentType = "text/html";
    return snapshot;
}

} // namespace vantorel::testing
