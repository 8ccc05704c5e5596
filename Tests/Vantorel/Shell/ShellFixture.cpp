/*
 * Builds a real scan store, engine and model around a manual clock, a scripted transport and a
 * manual main thread, then lets a test drive them step by step. Model work waits in the main
 * executor until run() drains it along with Qt's events, so a test changes something, calls run()
 * and then looks at the result. Scans end in the engine, and the model learns of it by polling,
 * which finishScans() moves on by hand. Store, engine and model are created in that order because
 * each takes the one before.
 */
#include <Tests/Support/ManualClock.h>
#include <Tests/Vantorel/QtTesting.h>
#include <Tests/Vantorel/Shell/ShellFixture.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Settings/MemorySettingsStore.h>

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace vantorel::testing {
namespace {

class RunAtOnce final : public BackgroundExecutor {
public:
    // The job has finished on the caller's thread by the time this returns, so background work
    // needs no waiting.
    void run(Job job) override { job(); }
};

// Every save dialog is cancelled.
class CancellingFileSaver final : public FileSaver {
public:
    void chooseSaveLocation(const std::filesystem::path&, const std::string&, ContentType,
                            Completion completion) override {
        completion(std::nullopt);
    }
};

} // namespace

// The events carry text but key code 0, so a handler that looks for a key such as Return needs
// pressKey() instead.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

ShellFixture::ShellFixture() {
    application();
    // Scans start an hour before the pinned "now", a minute apart.
    m_clock->set(pinnedNow() - std::chrono::hours(1));
    // The counter is shared with the id lambda, which outlives this constructor. It is raised
    // before use, so the first scan is "scan-1".
    auto next = std::make_shared<int>(0);
    m_store = std::make_shared<ScanStore>((m_folder.path() / "Scans.sqlite").string(), m_clock,
                                          [next] { return "scan-" + Text::integerText(++*next); });
    ScanDefaults defaults;
    defaults.renderJavaScript = false;
    defaults.crawl.checkAgentDiscovery = false;
    defaults.crawl.probeMissingPages = false;
    defaults.crawl.checkHTTPS = false;
    m_engine =
        std::make_shared<ScanEngine>(m_store, m_transport, defaults, SiteAnalyzer(), nullptr, 2);
    auto settings = std::make_shared<MemorySettingsStore>();
    m_model = AppModel::create(m_engine, std::make_shared<CrawlerSettings>(settings),
                               std::make_shared<PendingDirectUpdateChannel>(),
                               AppModel::Services{m_main, std::make_shared<RunAtOnce>(), settings,
                                                  std::make_shared<CancellingFileSaver>()});
}

ShellFixture::~ShellFixture() {
    // Every scan is cancelled before the first wait, because a page set up with hang() answers
    // only to cancellation.
    for (const std::string& id : m_engine->runningScanIDs())
        m_engine->cancel(id);
    for (const std::string& id : m_engine->runningScanIDs())
        m_engine->waitForScan(id);
}

void ShellFixture::run() {
    for (int pass = 0; pass < 20; ++pass) {
        const std::size_t ran = m_main->runPending();
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        // Qt's events may have queued model work, so an empty first drain is checked again. If the
        // second drain runs something, another pass follows; 20 passes bound work that keeps
        // requeueing itself.
        if (ran == 0 && m_main->runPending() == 0)
            break;
    }
    QApplication::processEvents();
}

void ShellFixture::launch() {
    bool done = false;
    m_model->launch([&] { done = true; });
    run();
    ASSERT_TRUE(done);
}

void ShellFixture::serve(const std::string& url) {
    m_transport->answer(
        url, ScriptedResponse::html("<!DOCTYPE html><html lang=en><head><title>Home of the test "
                                    "site</title></head><body><h1>Home</h1></body></html>"));
}

void ShellFixture::hang(const std::string& url) {
    m_transport->answer(url, HangUntilCancelled{});
}

void ShellFixture::storeCriticalScan(const std::string& site, int critical) {
    std::vector<Finding> findings;
    for (int index = 0; index < critical; ++index)
        findings.push_back(Finding{.code = IssueCode::httpClientError,
                                   .severity = Severity::critical,
                                   .url = site + "gone-" + Text::integerText(index),
                                   .detail = "Not found."});
    storeCompletedScan(site, {}, findings);
}

void ShellFixture::storeCompletedScan(const std::string& site,
                                      const std::vector<PageSnapshot>& pages,
                                      const std::vector<Finding>& findings) {
    // Writes straight to the store without moving the clock, unlike startScan().
    const Project project = m_store->project(site);
    const ScanRecord scan = m_store->createScan(project.id, site, CrawlScope::host, 100, false);
    m_store->saveResults(scan.id, ScanStatus::completed, std::nullopt, pages, CrawlFacts{},
                         findings, std::nullopt);
}

std::string ShellFixture::startScan(const std::string& address) {
    m_clock->advance(std::chrono::minutes(1));
    std::optional<std::string> started;
    m_model->startScan(address, std::nullopt, [&](std::optional<std::string> id) { started = id; });
    run();
    // A refused start fails the test with the model's message and gives an empty id.
    EXPECT_TRUE(started) << m_model->lastError().value_or("");
    return started.value_or("");
}

// Nothing is cancelled here, so a scan on a hanging page must be stopped first.
void ShellFixture::finishScans() {
    for (const std::string& id : m_engine->runningScanIDs())
        m_engine->waitForScan(id);
    for (int pass = 0; pass < 10 && m_model->isPolling(); ++pass) {
        m_main->advance(AppModel::pollInterval);
        run();
    }
    run();
    EXPECT_FALSE(m_model->isPolling());
}

} // namespace vantorel::testing
