#include <VantorelCore/Site/SiteURL.h>
#include <VantorelEngine/Engine/ScanEngine.h>

#include <utility>

namespace vantorel {

ScanEngine::ScanEngine(std::shared_ptr<ScanStore> store, std::shared_ptr<HTTPTransport> transport,
                       ScanDefaults defaults, SiteAnalyzer analyzer,
                       std::shared_ptr<HTMLRenderer> renderer, std::int64_t maxConcurrentScans,
                       std::shared_ptr<HTTPTransport> resourceTransport)
    : m_store(std::move(store))
    , m_transport(std::move(transport))
    , m_resourceTransport(std::move(resourceTransport))
    , m_renderer(std::move(renderer))
    , m_analyzer(std::move(analyzer))
    , m_maxConcurrentScans(maxConcurrentScans < 2 ? 1 : maxConcurrentScans)
    , m_defaults(std::move(defaults)) {}

ScanEngine::~ScanEngine() {
    endScans();
}

void ScanEngine::beginEnd() {
    std::vector<std::stop_source> stops;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const auto& [id, scan] : m_running)
            stops.push_back(scan.stop);
    }
    m_store->waitForWriteLockUntil(std::chrono::steady_clock::now() + endWriteLockWait);
    // Every scan is asked first, so they wind down side by side.
    for (auto& stop : stops)
        stop.request_stop();
}

void ScanEngine::endScans() {
    beginEnd();
    // A start making its row now gives up once the row exists; waited for,
    // so that no row it made is left running.
    std::vector<std::shared_future<StartedScan>> starts;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [url, start] : m_starting)
            starts.push_back(start);
    }
    for (const auto& start : starts)
        start.wait();
    std::map<std::string, std::jthread> threads;
    std::vector<std::jthread> ended;
    {
        std::lock_guard lock(m_mutex);
        // No scan registers from now on, and one that ends no longer finds
        // its thread here.
        threads.swap(m_threads);
        ended.swap(m_endedThreads);
    }
    threads.clear();
    ended.clear();
}

void ScanEngine::refuseOnceEnding() const {
    std::lock_guard lock(m_mutex);
    if (m_ending)
        throw ScanEngineError::applicationQuitting();
}

void ScanEngine::discardUnstartedScan(const std::string& scanID) {
    try {
        m_store->deleteScan(scanID);
        return;
    } catch (...) {
    }
    // Kept from running at the next launch, with why it never ran.
    try {
        m_store->failScan(scanID, ScanEngineError::applicationQuitting().description());
    } catch (...) {
    }
}

ScanDefaults ScanEngine::defaults() const {
    std::lock_guard lock(m_mutex);
    return m_defaults;
}

void ScanEngine::setDefaults(ScanDefaults defaults) {
    std::lock_guard lock(m_mutex);
    m_defaults = std::move(defaults);
}

void ScanEngine::markInterruptedScans() {
    m_store->markRunningScansInterrupted();
}

bool ScanEngine::markInterruptedIfStuck(const std::string& scanID, const std::string& startURL) {
    {
        std::lock_guard lock(m_mutex);
        if (m_running.contains(scanID) || m_starting.contains(startURL))
            return false;
    }
    // Safe without the lock: a scan row that is neither running here nor
    // being started can never become live again, and the store changes the
    // row only while it still reads running.
    return m_store->markScanInterrupted(scanID);
}

bool ScanEngine::resolveRendering(std::optional<bool> wish, bool defaultsRender) const {
    if (!wish)
        return defaultsRender && m_renderer;
    if (*wish && !m_renderer)
        throw ScanEngineError::javaScriptRenderingUnavailable();
    return *wish;
}

StartedScan ScanEngine::start(const ScanRequest& request) {
    const std::optional<std::string> normalized = SiteURL::normalizedString(request.startURL);
    if (!normalized)
        throw ScanEngineError::invalidURL(request.startURL.absoluteString());
    const std::optional<URL> url = URL::parse(*normalized);
    if (!url)
        throw ScanEngineError::invalidURL(request.startURL.absoluteString());

    std::unique_lock lock(m_mutex);
    if (m_ending)
        throw ScanEngineError::applicationQuitting();
    const std::int64_t maxPages = request.maxPages.value_or(m_defaults.maxPages);
    if (maxPages < ScanRequest::minimumMaxPages || maxPages > ScanRequest::maximumMaxPages)
        throw ScanEngineError::maxPagesOutOfRange(maxPages);
    const bool renderJavaScript =
        resolveRendering(request.renderJavaScript, m_defaults.renderJavaScript);
    const CrawlScope scope = request.scope.value_or(m_defaults.scope);

    // The same site already running: that scan, whatever this request asks
    // for and however many scans run.
    for (const auto& [id, scan] : m_running) {
        if (scan.startURL == *normalized) {
            const std::string runningID = id;
            lock.unlock();
            return StartedScan{m_store->scan(runningID), true};
        }
    }
    // The same site being started: that start's result, or its error.
    if (const auto starting = m_starting.find(*normalized); starting != m_starting.end()) {
        const std::shared_future<StartedScan> pending = starting->second;
        lock.unlock();
        StartedScan started = pending.get();
        started.alreadyRunning = true;
        return started;
    }
    // Starts in progress count against the limit too.
    if (static_cast<std::int64_t>(m_running.size() + m_starting.size()) >= m_maxConcurrentScans)
        throw ScanEngineError::tooManyRunningScans(m_maxConcurrentScans);

    std::promise<StartedScan> promise;
    m_starting.emplace(*normalized, promise.get_future().share());
    lock.unlock();
    try {
        StartedScan started =
            runStart(ResolvedStart{*normalized, *url, scope, maxPages, renderJavaScript});
        promise.set_value(started);
        return started;
    } catch (...) {
        promise.set_exception(std::current_exception());
        throw;
    }
}

StartedScan ScanEngine::runStart(const ResolvedStart& start) {
    ScanRecord record;
    try {
        const Project project = m_store->project(start.normalizedURL);
        record = m_store->createScan(project.id, start.normalizedURL, start.scope, start.maxPages,
                                     start.renderJavaScript);
    } catch (...) {
        // A later start may try again; a project created above stays.
        std::lock_guard lock(m_mutex);
        m_starting.erase(start.normalizedURL);
        throw;
    }

    std::vector<std::jthread> endedThreads;
    try {
        // From here to the registration in one critical section: no caller
        // sees the site neither starting nor running, and the end either
        // finds the scan running or refuses it here.
        std::lock_guard lock(m_mutex);
        if (m_ending)
            throw ScanEngineError::applicationQuitting();
        CrawlConfiguration configuration = m_defaults.crawl;
        configuration.scope = start.scope;
        configuration.maxPages = start.maxPages;
        configuration.renderJavaScript = start.renderJavaScript;
        // The renderer goes along even when this scan does not render.
        auto scanCrawler = std::make_shared<const Crawler>(crawler(std::move(configuration), true));
        auto progress = std::make_shared<ProgressBox>();
        SiteAnalyzer analyzer = configuredAnalyzerLocked();
        std::promise<void> ended;
        std::shared_future<void> endedFuture = ended.get_future().share();

        // The entries come first, so that nothing can throw once the thread runs.
        std::jthread& thread = m_threads[record.id];
        RunningScan& running = m_running[record.id];
        running = RunningScan{start.normalizedURL, progress, {}, false, endedFuture, {}};
        try {
            thread =
                std::jthread([this, scanID = record.id, scanCrawler, analyzer = std::move(analyzer),
                              url = start.url, scope = start.scope, progress,
                              ended = std::move(ended)](std::stop_token stop) mutable {
                    ScanResults results;
                    runScan(scanID, *scanCrawler, std::move(analyzer), url, scope, *progress, stop,
                            results);
                    std::vector<std::function<void()>> watchers = scanEnded(scanID);
                    ended.set_value();
                    for (auto& watcher : watchers) {
                        try {
                            watcher();
                        } catch (...) {
                            // A watcher's fault must not end the process.
                        }
                    }
                    // The results are freed only now, after the scan has ended.
                });
        } catch (...) {
            m_running.erase(record.id);
            m_threads.erase(record.id);
            throw;
        }
        running.stop = thread.get_stop_source();
        m_starting.erase(start.normalizedURL);
        endedThreads.swap(m_endedThreads);
    } catch (const ScanEngineError&) {
        // The end began while the row was made: the caller hears that
        // Vantorel is quitting, and no row tells of a scan that never ran.
        {
            std::lock_guard lock(m_mutex);
            m_starting.erase(start.normalizedURL);
        }
        discardUnstartedScan(record.id);
        throw;
    } catch (...) {
        // No thread could be made: the row must not stay running.
        {
            std::lock_guard lock(m_mutex);
            m_starting.erase(start.normalizedURL);
        }
        try {
            m_store->failScan(record.id, Error::unexpectedText);
        } catch (...) {
        }
        throw;
    }
    // Joined outside the lock; these threads have already left the tables.
    endedThreads.clear();
    return StartedScan{std::move(record), false};
}

std::vector<std::function<void()>> ScanEngine::scanEnded(const std::string& scanID) {
    std::lock_guard lock(m_mutex);
    std::vector<std::function<void()>> watchers;
    if (const auto scan = m_running.find(scanID); scan != m_running.end()) {
        watchers = std::move(scan->second.endWatchers);
        m_running.erase(scan);
    }
    if (auto thread = m_threads.find(scanID); thread != m_threads.end()) {
        m_endedThreads.push_back(std::move(thread->second));
        m_threads.erase(thread);
    }
    return watchers;
}

bool ScanEngine::wasCancelled(const std::string& scanID) const {
    std::lock_guard lock(m_mutex);
    const auto scan = m_running.find(scanID);
    return scan != m_running.end() && scan->second.cancelled;
}

std::optional<ScanProgress> ScanEngine::progress(const std::string& scanID) const {
    std::shared_ptr<ProgressBox> box;
    {
        std::lock_guard lock(m_mutex);
        const auto scan = m_running.find(scanID);
        if (scan == m_running.end())
            return std::nullopt;
        box = scan->second.progress;
    }
    return box->current();
}

std::vector<std::string> ScanEngine::runningScanIDs() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> ids;
    ids.reserve(m_running.size());
    for (const auto& [id, scan] : m_running)
        ids.push_back(id);
    return ids;
}

bool ScanEngine::cancel(const std::string& scanID) {
    std::stop_source stop;
    {
        std::lock_guard lock(m_mutex);
        const auto scan = m_running.find(scanID);
        if (scan == m_running.end())
            return false;
        scan->second.cancelled = true;
        stop = scan->second.stop;
    }
    // Stop callbacks run inside request_stop(), so never under the lock.
    stop.request_stop();
    return true;
}

void ScanEngine::waitForScan(const std::string& scanID) {
    std::shared_future<void> ended;
    {
        std::lock_guard lock(m_mutex);
        const auto scan = m_running.find(scanID);
        if (scan == m_running.end())
            return;
        ended = scan->second.ended;
    }
    ended.wait();
}

void ScanEngine::whenScanEnds(const std::string& scanID, std::function<void()> ended) {
    {
        std::lock_guard lock(m_mutex);
        if (const auto scan = m_running.find(scanID); scan != m_running.end()) {
            scan->second.endWatchers.push_back(std::move(ended));
            return;
        }
    }
    ended();
}

Crawler ScanEngine::crawler(CrawlConfiguration configuration, bool withRenderer) const {
    return Crawler(std::move(configuration), m_transport, withRenderer ? m_renderer : nullptr,
                   nullptr, m_resourceTransport);
}

} // namespace vantorel
