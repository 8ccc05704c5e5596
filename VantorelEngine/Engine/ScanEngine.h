#pragma once

// The one object that runs scans: it checks a request, finds or creates the
// website's project and the scan row, and returns at once while the scan
// crawls, analyses and saves on a thread of its own. The same engine
// fetches single URLs again to inspect them or to verify a fix. The
// application model and the MCP tool handler share it for the life of the
// process.
//
// Which calls block: start() waits for the store (finding the project,
// creating the scan row) and, when another caller is starting the same
// site, for that start; the two that mark scans interrupted wait for the
// store; waitForScan() waits until the scan's thread is
// done; inspect(), verify() and fetchPages() fetch (and render) on the
// caller's thread and its helpers, and verify() runs a whole site analysis
// there. These run on worker threads, never on the UI thread. The other
// calls only copy or change the engine's tables and return at once, so the
// UI thread may poll progress(), runningScanIDs() and cancel().
//
// Threads: every call is safe from any thread. The tables sit behind a
// private mutex that is held only to read or change them; the store, the
// crawl, the analysis and stop requests all run with it released. A scan's
// progress lives in its own ProgressBox, written by the crawl's threads.
//
// Errors: start(), inspect() and verify() throw ScanEngineError for a
// request they refuse, with the text every caller shows; store errors
// (ScanStoreError, SQLiteError, DecodeError) pass through unchanged. A
// running scan never throws to anyone: transport failures become page facts
// and findings, and a failed save becomes the stored scan error "Saving the
// scan failed: …" with status failed.
//
// Cancellation: cancel() requests a stop on the scan's stop source, which
// the crawl, its fetches and renders watch. The crawl then ends early and
// the scan still analyses and saves what it has, stored as cancelled.
// inspect(), verify() and fetchPages() take a stop token of their own.
// The application's end (beginEnd(), then endScans(); destroying the
// engine does both) stops every running scan the same way and waits for
// its thread; a scan nobody cancelled is then stored as interrupted with
// what it has, as a scan the last quit left running is marked at the next
// launch. Only cancel() makes a scan cancelled. Once the end has begun
// nothing new starts: start(), inspect() and verify() throw
// applicationQuitting, so nobody is told of work that the end would drop.

#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Comparison/ScanReading.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>
#include <VantorelCrawler/Crawl/CrawlResult.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Render/HTMLRenderer.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>
#include <VantorelCrawler/Transport/HTTPTransport.h>
#include <VantorelEngine/Engine/ProgressBox.h>
#include <VantorelEngine/Engine/ScanDefaults.h>
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelEngine/Engine/ScanProgress.h>
#include <VantorelEngine/Engine/ScanRequest.h>
#include <VantorelEngine/Engine/StartedScan.h>
#include <VantorelEngine/Engine/URLCheck.h>
#include <VantorelEngine/Engine/VerificationReport.h>
#include <VantorelStore/Store/ScanStore.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantorel {

class ScanEngine {
public:
    // Without a renderer nothing is rendered and a request that asks for
    // rendering is refused; without a resource transport the page transport
    // fetches resources too. A limit below 2 allows one scan.
    ScanEngine(std::shared_ptr<ScanStore> store, std::shared_ptr<HTTPTransport> transport,
               ScanDefaults defaults, SiteAnalyzer analyzer, std::shared_ptr<HTMLRenderer> renderer,
               std::int64_t maxConcurrentScans,
               std::shared_ptr<HTTPTransport> resourceTransport = nullptr);
    ~ScanEngine();

    ScanEngine(const ScanEngine&) = delete;
    ScanEngine& operator=(const ScanEngine&) = delete;

    // Fixed at creation; callers use it directly, without the engine's lock.
    ScanStore& store() const { return *m_store; }
    bool supportsJavaScriptRendering() const { return m_renderer != nullptr; }
    std::int64_t maxConcurrentScans() const { return m_maxConcurrentScans; }

    ScanDefaults defaults() const;
    // Scans already running keep the defaults they started with.
    void setDefaults(ScanDefaults defaults);

    // Every stored scan still running becomes interrupted, also one this
    // engine runs: called once at launch, before any scan starts.
    void markInterruptedScans();

    // A stored scan left running without a live scan here (its save failed
    // and so did marking it failed) becomes interrupted, so the site can be
    // scanned again. Does nothing, and answers false, while the scan runs
    // or a start for its address is in progress; otherwise answers whether
    // the store changed the row.
    bool markInterruptedIfStuck(const std::string& scanID, const std::string& startURL);

    // Checks the request, then starts the scan, or returns the scan of the
    // same site that is already running or being started.
    StartedScan start(const ScanRequest& request);

    // Nothing when no running scan has the id.
    std::optional<ScanProgress> progress(const std::string& scanID) const;
    // Ascending in plain text order.
    std::vector<std::string> runningScanIDs() const;
    // Asks the scan to stop and answers true, or answers false when no
    // running scan has the id. The scan stays listed until it has saved.
    bool cancel(const std::string& scanID);
    // Returns once the scan's thread is done; at once when it is not running.
    void waitForScan(const std::string& scanID);
    // How long the saves of the application's end wait for a write lock
    // that another process holds: well past the store's usual five seconds,
    // so that the scan keeps its pages, and well within the 90 seconds a
    // service manager gives before it kills the process.
    static constexpr std::chrono::seconds endWriteLockWait{45};
    // The stored error of a scan whose save found the database locked by
    // another program for longer than the store waits.
    static constexpr std::string_view lockedSaveText =
        "Saving the scan failed: another program kept the scan database locked for longer than "
        "Vantorel could wait, so the pages it fetched could not be kept.";

    // The application's end begins: from now on start(), inspect() and
    // verify() throw applicationQuitting (a start already making its scan
    // row takes the row away again and throws it too), every running scan
    // is asked to stop, and the store's writes wait up to endWriteLockWait
    // from now for another process's write lock. Returns at once.
    void beginEnd();
    // beginEnd(), then returns once every start in progress has given up
    // and every scan has saved what it fetched as interrupted. The
    // application's end calls it after the MCP server has stopped.
    void endScans();
    // Calls `ended` once the scan's thread is done with it, on that thread,
    // or at once on the caller's when the scan is not running. Nothing is
    // held meanwhile, so a caller waiting this way does not keep the engine,
    // and with it the scan, alive past the application's end.
    void whenScanEnds(const std::string& scanID, std::function<void()> ended);

    // The base analyzer with the defaults' heuristics, clamped.
    SiteAnalyzer configuredAnalyzer() const;

    // --- Single URLs ----------------------------------------------------------

    // Fetches any http or https URL now and runs the page-level checks on it.
    URLCheck inspect(const URL& url, std::optional<bool> renderJavaScript,
                     std::stop_token stop = {});

    // Fetches the URLs again. With a stored scan, puts the fresh pages that
    // answered into its pages, checks the resources behind their resource
    // findings again, runs the whole analysis with the settings that scan
    // used and compares the findings with its stored ones; without a wish,
    // pages are rendered as that scan rendered them. A URL that gave no HTTP
    // answer, or that no browser could render where that scan rendered it,
    // keeps its stored page, and its findings are not checked. Nothing is
    // stored.
    VerificationReport verify(const std::vector<URL>& urls,
                              const std::optional<std::string>& scanID,
                              std::optional<bool> renderJavaScript, std::stop_token stop = {});

    // One outcome per URL, in order; cancelled where the fetch never
    // reported. Never throws.
    std::vector<URLCheck::Outcome> fetchPages(const std::vector<URL>& urls, bool renderJavaScript,
                                              std::stop_token stop = {});

    // The stored resources to check again for resource findings of the
    // requested addresses: the finding's own URL for codes about a resource,
    // the page's matching broken or redirected references for codes about a
    // page's resources; each once, in finding order.
    static std::vector<ResourceCandidate> resourceCandidates(const std::vector<std::string>& urls,
                                                             const std::vector<Finding>& findings,
                                                             const std::vector<PageSnapshot>& pages,
                                                             const CrawlFacts& facts,
                                                             const URL& startURL, CrawlScope scope);

private:
    struct RunningScan {
        // The normalised start address.
        std::string startURL;
        std::shared_ptr<ProgressBox> progress;
        std::stop_source stop;
        // cancel() asked for the stop, not the engine's end.
        bool cancelled = false;
        // Ready once the scan's thread has left the running table.
        std::shared_future<void> ended;
        // Called by the scan's thread after that.
        std::vector<std::function<void()>> endWatchers;
    };

    struct ResolvedStart {
        std::string normalizedURL;
        URL url;
        CrawlScope scope;
        std::int64_t maxPages;
        bool renderJavaScript;
    };

    // Whether to render, for a request that may not say: refuses rendering
    // when there is no renderer.
    bool resolveRendering(std::optional<bool> wish, bool defaultsRender) const;

    // The first caller's part of a start: the project and the scan row,
    // then the scan's thread. Removes the start from `starting` whatever
    // happens.
    StartedScan runStart(const ResolvedStart& start);

    // What a scan's thread holds until the scan has been seen to end:
    // freeing a large scan's pages and findings takes a while, which nobody
    // waiting for the scan needs to wait for.
    struct ScanResults {
        CrawlResult crawl;
        SiteAnalyzer::SiteReport report;
    };
    // The body of a scan's thread; leaves what it made in `results`.
    void runScan(const std::string& scanID, const Crawler& crawler, SiteAnalyzer analyzer,
                 const URL& startURL, CrawlScope scope, ProgressBox& progress, std::stop_token stop,
                 ScanResults& results);
    // Removes the scan from the running table and keeps its thread for
    // joining; gives the scan's end watchers.
    std::vector<std::function<void()>> scanEnded(const std::string& scanID);
    // Whether cancel() stopped the running scan.
    bool wasCancelled(const std::string& scanID) const;
    // The crawl's facts with the analysis settings the scan used: its
    // thresholds (clamped), its switches, and whether it stopped early. The
    // hreflang-cluster switch holds only when the crawl queued hreflang
    // targets; the analyzer's switch is set the same way.
    static CrawlFacts completedFacts(const CrawlResult& crawl, SiteAnalyzer& analyzer);

    // Throws applicationQuitting once the end has begun.
    void refuseOnceEnding() const;
    // A scan row whose start the end refused: nobody runs it, so it goes.
    void discardUnstartedScan(const std::string& scanID);

    SiteAnalyzer configuredAnalyzerLocked() const;
    Crawler crawler(CrawlConfiguration configuration, bool withRenderer) const;
    // fetchPages with a crawl configuration already taken from the defaults.
    std::vector<URLCheck::Outcome> fetchWith(const std::vector<URL>& urls,
                                             CrawlConfiguration configuration,
                                             std::stop_token stop) const;
    // What a scan's pages and facts say it read; `requested` names the pages
    // asked for by name rather than found. The reading holds `record`,
    // `pages` and `facts` for its discoveries and resource coverage.
    static ScanReading readingOf(const ScanRecord& record, const std::vector<PageSnapshot>& pages,
                                 const std::set<std::string>& requested, const CrawlFacts& facts,
                                 const URL& startURL, ScanReading::Role role);
    // Each fresh page (null: none) in place of the stored page of its URL.
    static std::vector<PageSnapshot> mergedPages(std::vector<PageSnapshot> stored,
                                                 const std::vector<const PageSnapshot*>& fresh,
                                                 const CrawlFacts& facts);
    // The configured analyzer with the thresholds and switches a stored scan used.
    static SiteAnalyzer analyzerMatching(SiteAnalyzer analyzer, const CrawlFacts& facts);
    // How many threads analyse a scan's pages: as many as fetch them, within
    // the machine's cores.
    static std::size_t analysisWidth(const CrawlConfiguration& configuration);

    const std::shared_ptr<ScanStore> m_store;
    const std::shared_ptr<HTTPTransport> m_transport;
    const std::shared_ptr<HTTPTransport> m_resourceTransport;
    const std::shared_ptr<HTMLRenderer> m_renderer;
    const SiteAnalyzer m_analyzer;
    const std::int64_t m_maxConcurrentScans;

    mutable std::mutex m_mutex;
    ScanDefaults m_defaults;
    bool m_ending = false;
    std::map<std::string, RunningScan> m_running;
    // By normalised start address, while a start creates the scan row.
    std::map<std::string, std::shared_future<StartedScan>> m_starting;
    // The threads of the running scans by scan id, and those of ended scans
    // not yet joined.
    std::map<std::string, std::jthread> m_threads;
    std::vector<std::jthread> m_endedThreads;
};

} // namespace vantorel
