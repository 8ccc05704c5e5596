#pragma once

// A scan engine on a fresh SQLite file, the real libcurl transport and a
// local HTTP server, with gates that hold a server route, the store's clock
// or its identifier function until the test lets them go.

#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Support/ThrownError.h>
#include <VantorelCrawler/Transport/CurlTransport.h>
#include <VantorelEngine/Engine/ScanEngine.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace vantorel::testing {

// Lets everyone through while open; holds them while closed. Counts who came.
class Gate {
public:
    void close();
    void open();
    // Waits while the gate is closed.
    void pass();
    // Waits until `count` have arrived in all, held or not.
    bool waitForArrivals(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    std::size_t m_arrivals = 0;
};

// The system time; calls pass its gate first.
class GatedClock final : public Clock {
public:
    Date now() const override;
    mutable Gate gate;
};

// Scans the test can wait for. The store's ids count down ("id-999999",
// "id-999998", …, over the whole test run), so later scans sort first.
class EngineFixture {
public:
    EngineFixture();
    // Opens every gate before the engine stops its scans.
    ~EngineFixture();

    LocalHTTPServer& server() { return m_server; }
    ScanStore& store() { return *m_store; }
    std::shared_ptr<ScanStore> sharedStore() const { return m_store; }
    const std::string& databasePath() const { return m_path; }
    GatedClock& clock() { return *m_clock; }
    // Passed by every id the store asks for.
    Gate& idGate() { return m_idGate; }
    // A gate a route can hold (see holdRoute); opened with the others.
    Gate& routeGate() { return m_routeGate; }
    const std::shared_ptr<CurlTransport>& transport() const { return m_transport; }

    // Built on first use: no renderer, limit 2, the given defaults (none
    // rendering unless they say so, without agent discovery, probes or the
    // HTTPS check unless they ask).
    ScanEngine& engine();
    // A transport given here serves the engine's fetches in place of the
    // real one.
    void makeEngine(ScanDefaults defaults, std::shared_ptr<HTMLRenderer> renderer = nullptr,
                    std::int64_t maxConcurrentScans = 2,
                    std::shared_ptr<HTTPTransport> transport = nullptr);
    // Ends the engine as quitting the application does; the store stays.
    void quit() { m_engine.reset(); }

    // Answers `target` with `reply` once routeGate() is open.
    void holdRoute(const std::string& target, Reply reply);

    URL url(std::string_view pathAndQuery = "/") const;
    StartedScan start(std::string_view pathAndQuery = "/",
                      std::optional<std::int64_t> maxPages = std::nullopt);
    // Starts, waits, and reads the record back.
    ScanRecord scanToEnd(const ScanRequest& request);

    // The defaults of the tests: a quick crawl of the local server only.
    static ScanDefaults quickDefaults();

private:
    TemporaryDirectory m_folder;
    std::string m_path;
    std::shared_ptr<GatedClock> m_clock;
    Gate m_idGate;
    Gate m_routeGate;
    std::shared_ptr<ScanStore> m_store;
    LocalHTTPServer m_server;
    std::shared_ptr<CurlTransport> m_transport;
    std::unique_ptr<ScanEngine> m_engine;
};

// A 200 HTML page with the title and the links.
Reply page(const std::string& title, const std::vector<std::string>& links = {});

// The findings' identity keys, for readable comparisons.
std::vector<std::string> keysOf(const std::vector<Finding>& findings);

} // namespace vantorel::testing
