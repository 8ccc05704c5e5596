/*
 * Assembles a whole application model around one store that lives as long as the fixture, while
 * engine and model can be dropped and made again on it. The model is built only when first asked
 * for, so a test can prepare settings before. Scans run in the engine, and the test brings their
 * results to the manual main thread with finishScans(). On teardown the model goes before the
 * engine, because it is handed a share of the engine when it is made.
 */
#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace vantorel::testing {

// Holds the site's home page while closed.
struct ModelFixture::Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;

    void pass() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !closed; });
    }
    void set(bool value) {
        {
            std::lock_guard lock(mutex);
            closed = value;
        }
        changed.notify_all();
    }
};

ModelFixture::ModelFixture(std::shared_ptr<HTMLRenderer> renderer)
    : m_renderer(std::move(renderer))
    , m_hold(std::make_shared<Hold>()) {
    // The counter belongs to the store's id function, so ids run id-1, id-2 and so on, and go on
    // after relaunch() without repeating.
    auto next = std::make_shared<std::atomic<int>>(0);
    m_store = std::make_shared<ScanStore>((m_folder.path() / "Scans.sqlite").string(), m_clock,
                                          [next] { return "id-" + Text::integerText(++*next); });
    m_engine = makeEngine();
}

std::shared_ptr<ScanEngine> ModelFixture::makeEngine() const {
    ScanDefaults defaults;
    defaults.renderJavaScript = false;
    defaults.crawl.checkAgentDiscovery = false;
    defaults.crawl.probeMissingPages = false;
    defaults.crawl.checkHTTPS = false;
    return std::make_shared<ScanEngine>(m_store, std::make_shared<CurlTransport>(120.0), defaults,
                                        SiteAnalyzer(), m_renderer, 2);
}

// The weak pointer watches the engine without keeping it. Afterwards the fixture has no engine
// until relaunch().
bool ModelFixture::quit() {
    const std::weak_ptr<ScanEngine> engine = m_engine;
    m_model.reset();
    m_engine.reset();
    return engine.expired();
}

void ModelFixture::relaunch() {
    m_model.reset();
    m_engine = makeEngine();
}

ModelFixture::~ModelFixture() {
    // Opened first, or a request for the home page would wait forever.
    m_hold->set(false);
    m_model.reset();
    m_engine.reset();
}

std::shared_ptr<AppModel> ModelFixture::sharedModel() {
    if (!m_model) {
        auto crawler = std::make_shared<CrawlerSettings>(settings);
        m_model =
            AppModel::create(m_engine, crawler, std::make_shared<PendingDirectUpdateChannel>(),
                             AppModel::Services{controller.main, std::make_shared<InlineExecutor>(),
                                                settings, saver});
        controller.settings = settings;
        // An absent setting counts as onboarding not complete. It is read once per model, so later
        // changes do not reach this argument.
        m_model->setMCP(
            controller.make(settings->boolValue(AppModel::onboardingCompleteKey).value_or(false)));
    }
    return m_model;
}

AppModel& ModelFixture::model() {
    return *sharedModel();
}

// A held site must be released first, since waitForScan() blocks until the scan ends. Ten polls
// are the limit, so polling that does not stop fails the test instead of looping.
void ModelFixture::finishScans() {
    for (const std::string& scanID : m_engine->runningScanIDs())
        m_engine->waitForScan(scanID);
    run();
    for (int pass = 0; pass < 10 && model().isPolling(); ++pass)
        controller.main->advance(AppModel::pollInterval);
    EXPECT_FALSE(model().isPolling());
}

void ModelFixture::serveSite() {
    const auto page = [](const std::string& title, const std::string& links) {
        return Reply::html("<!DOCTYPE html><html lang=en><head><title>" + title +
                           " of the test site</title></head><body><h1>" + title + "</h1>" + links +
                           "</body></html>");
    };
    // Only the home page passes the gate; the other two routes answer while the site is held.
    m_server.route("/", [this, page](const ServedRequest&) {
        m_hold->pass();
        return page("Home", "<a href=\"/about\">About</a>");
    });
    m_server.route("/about", page("About", "<a href=\"/\">Home</a>"));
    m_server.route("/robots.txt", Reply::text("User-agent: *\nAllow: /\n", "text/plain"));
}

void ModelFixture::holdSite() {
    m_hold->set(true);
}

void ModelFixture::releaseSite() {
    m_hold->set(false);
}

ScanRecord ModelFixture::storedScan(const std::string& startURL, ScanStatus status) {
    m_clock->advance(std::chrono::seconds(1));
    const Project project = m_store->project(startURL);
    const ScanRecord scan = m_store->createScan(project.id, startURL, CrawlScope::host, 10, false);
    if (status == ScanStatus::failed)
        m_store->failScan(scan.id, "Saving the scan failed: test");
    else if (status != ScanStatus::running)
        m_store->saveResults(scan.id, status, std::string(rawValue(status)), {}, CrawlFacts(), {},
                             std::nullopt);
    // Read again, because the copy above predates the saved status.
    return m_store->scan(scan.id);
}

void ModelFixture::complete(const std::function<void(AppModel::Done)>& operation) {
    bool done = false;
    operation([&done] { done = true; });
    run();
    EXPECT_TRUE(done);
}

} // namespace vantorel::testing
