/*
 * Builds the engine, store, clock and server that the scan tests share, with gates to stop the
 * work at a chosen moment. A test closes a gate, starts a scan, waits until a caller has arrived,
 * checks the state held there and opens the gate again. The store passes one gate for the time and
 * another for each id, while held routes pass theirs inside the server's handler. The engine is
 * built on first use or by makeEngine, on the one store of the fixture.
 */
#include <Tests/VantorelEngine/Engine/EngineTesting.h>
#include <VantorelCore/Text/Numbers.h>

#include <atomic>
#include <gtest/gtest.h>

namespace vantorel::testing {

void Gate::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

void Gate::open() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = false;
    }
    // Held callers and tests waiting for arrivals share this condition variable, so all are woken:
    // a single wake-up could go to a waiter whose condition is still false.
    m_changed.notify_all();
}

void Gate::pass() {
    std::unique_lock lock(m_mutex);
    // The arrival is counted and announced before the wait, so a caller that is then held already
    // shows in waitForArrivals. The count is never reset.
    ++m_arrivals;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return !m_closed; });
}

bool Gate::waitForArrivals(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_arrivals >= count; });
}

Date GatedClock::now() const {
    gate.pass();
    return SystemClock().now();
}

EngineFixture::EngineFixture()
    : m_path((m_folder.path() / "Scans.sqlite").string())
    , m_clock(std::make_shared<GatedClock>())
    , m_transport(std::make_shared<CurlTransport>(120.0)) {
    // One count for the whole process, so no two tests' scans share an id
    // (the tool handler keeps link graphs by scan id for the process).
    static std::atomic<int> next{1'000'000};
    m_store = std::make_shared<ScanStore>(m_path, m_clock, [this] {
        m_idGate.pass();
        return "id-" + Text::integerText(--next);
    });
}

EngineFixture::~EngineFixture() {
    // A scan held at a gate could not finish, so ending the engine before the gates open could
    // wait forever.
    m_clock->gate.open();
    m_idGate.open();
    m_routeGate.open();
    m_engine.reset();
}

ScanDefaults EngineFixture::quickDefaults() {
    ScanDefaults defaults;
    defaults.renderJavaScript = false;
    defaults.crawl.checkAgentDiscovery = false;
    defaults.crawl.probeMissingPages = false;
    defaults.crawl.checkHTTPS = false;
    return defaults;
}

ScanEngine& EngineFixture::engine() {
    if (!m_engine)
        makeEngine(quickDefaults());
    return *m_engine;
}

void EngineFixture::makeEngine(ScanDefaults defaults, std::shared_ptr<HTMLRenderer> renderer,
                               std::int64_t maxConcurrentScans,
                               std::shared_ptr<HTTPTransport> transport) {
    // The old engine is gone before the new one is built, so two never work on the store at once.
    m_engine.reset();
    std::shared_ptr<HTTPTransport> fetches = transport ? transport : m_transport;
    // The last argument stays null unless the caller gave a transport, whereas fetches falls back
    // to the real one.
    m_engine = std::make_unique<ScanEngine>(m_store, fetches, std::move(defaults), SiteAnalyzer(),
                                            std::move(renderer), maxConcurrentScans, transport);
}

void EngineFixture::holdRoute(const std::string& target, Reply reply) {
    m_server.route(target, [this, reply](const ServedRequest&) {
        m_routeGate.pass();
        return reply;
    });
}

URL EngineFixture::url(std::string_view pathAndQuery) const {
    return *URL::parse(m_server.url(pathAndQuery));
}

StartedScan EngineFixture::start(std::string_view pathAndQuery,
                                 std::optional<std::int64_t> maxPages) {
    return engine().start(ScanRequest{url(pathAndQuery), std::nullopt, maxPages, std::nullopt});
}

ScanRecord EngineFixture::scanToEnd(const ScanRequest& request) {
    const StartedScan started = engine().start(request);
    engine().waitForScan(started.record.id);
    return m_store->scan(started.record.id);
}

Reply page(const std::string& title, const std::vector<std::string>& links) {
    std::string body = "<!DOCTYPE html><html lang=en><head><title>" + title +
                       "</title></head><body><h1>" + title + "</h1>";
    for (const auto& link : links)
        body += "<a href=\"" + link + "\">" + link + "</a>";
    return Reply::html(body + "</body></html>");
}

std::vector<std::string> keysOf(const std::vector<Finding>& findings) {
    std::vector<std::string> keys;
    for (const auto& finding : findings)
        keys.push_back(finding.identityKey());
    return keys;
}

} // namespace vantorel::testing
