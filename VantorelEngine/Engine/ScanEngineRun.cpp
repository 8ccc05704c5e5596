#include <VantorelCore/Support/AllocatorSettings.h>
#include <VantorelEngine/Engine/ScanEngine.h>
#include <VantorelStore/SQLite/SQLiteError.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

namespace vantorel {

namespace {

// The text of a caught error, as the scan's stored error shows it.
std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Error& caught) {
        return caught.description();
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return Error::unexpectedText;
    }
}

// The analysis switches a scan records in its crawl facts, each beside the
// configuration switch of the same name: written after a crawl, read back
// when a verification analyses as the stored scan did. The hreflang-cluster
// switch depends on the crawl as well and is handled on its own.
struct AnalysisSwitch {
    bool AnalyzerConfiguration::*configuration;
    std::optional<bool> CrawlFacts::*facts;
};
constexpr AnalysisSwitch analysisSwitches[] = {
    {&AnalyzerConfiguration::directiveVariants, &CrawlFacts::directiveVariants},
    {&AnalyzerConfiguration::redirectClassification, &CrawlFacts::redirectClassification},
    {&AnalyzerConfiguration::sitemapCompleteness, &CrawlFacts::sitemapCompleteness},
    {&AnalyzerConfiguration::sitemapEntries, &CrawlFacts::sitemapEntries},
    {&AnalyzerConfiguration::mixedContent, &CrawlFacts::mixedContent},
    {&AnalyzerConfiguration::structuredDataTypes, &CrawlFacts::structuredDataTypes},
    {&AnalyzerConfiguration::agentPageAggregation, &CrawlFacts::agentPageAggregation},
    {&AnalyzerConfiguration::linkCrawlability, &CrawlFacts::linkCrawlability},
    {&AnalyzerConfiguration::structuredDataPolicies, &CrawlFacts::structuredDataPolicies},
    {&AnalyzerConfiguration::pageHygiene, &CrawlFacts::pageHygiene},
    {&AnalyzerConfiguration::mixedContentSubresources, &CrawlFacts::mixedContentSubresources},
};

} // namespace

void ScanEngine::runScan(const std::string& scanID, const Crawler& crawler, SiteAnalyzer analyzer,
                         const URL& startURL, CrawlScope scope, ProgressBox& progress,
                         std::stop_token stop, ScanResults& results) {
    const auto recordFailure = [&](const std::string& text) {
        // When this fails too, the row stays running until it is marked
        // interrupted (at the next launch, or when found stuck).
        try {
            m_store->failScan(scanID, text);
        } catch (...) {
        }
    };
    try {
        results.crawl = crawler.crawl(
            startURL,
            [&progress](const CrawlProgress& crawled) {
                progress.set(ScanProgress{.phase = ScanProgress::Phase::crawling,
                                          .discovered = crawled.discovered,
                                          .fetched = crawled.fetched,
                                          .currentURL = crawled.currentURL});
            },
            stop);
        CrawlResult& result = results.crawl;

        // The crawl's fetch threads and the analysis's workers each allocate
        // from an arena of their own, and what they free there stays
        // resident: handed back where a phase ends, the next phase (run on
        // other threads) starts from the heap the scan holds, not from the
        // sum of every arena's high-water mark.
        handFreedMemoryBack();
        progress.enter(ScanProgress::Phase::analyzing);
        const CrawlFacts facts = completedFacts(result, analyzer);
        results.report = analyzer.analyze(result.pages, startURL, scope, facts,
                                          analysisWidth(crawler.configuration));
        SiteAnalyzer::SiteReport& report = results.report;

        handFreedMemoryBack();
        progress.enter(ScanProgress::Phase::saving);
        // Only the crawl's own stop counts: a cancel that came after it
        // changes nothing. A stop nobody asked for is the application
        // quitting, which leaves the scan interrupted, not stopped by the user.
        ScanStatus status = ScanStatus::completed;
        if (result.stopReason == CrawlResult::StopReason::cancelled)
            status = wasCancelled(scanID) ? ScanStatus::cancelled : ScanStatus::interrupted;
        // The save takes the pages and findings and frees each as soon as it
        // is done with it, so the scan never holds them beside their rows.
        try {
            m_store->saveResults(scanID, status, std::string(rawValue(result.stopReason)),
                                 std::move(result.pages), facts, std::move(report.findings),
                                 report.javaScriptDependency, std::move(report.linkGraph));
        } catch (const SQLiteError& error) {
            recordFailure(error.code() == SQLiteError::busy
                              ? std::string(lockedSaveText)
                              : "Saving the scan failed: " + error.description());
            return;
        } catch (...) {
            recordFailure("Saving the scan failed: " + describe(std::current_exception()));
            return;
        }
    } catch (...) {
        // The crawl and the analysis report every problem of the site as
        // facts and findings; what is thrown here is a fault of ours, and the
        // scan ends failed instead of taking the process down.
        recordFailure(describe(std::current_exception()));
    }
}

CrawlFacts ScanEngine::completedFacts(const CrawlResult& crawl, SiteAnalyzer& analyzer) {
    AnalyzerConfiguration& configuration = analyzer.pageAnalyzer.configuration;
    CrawlFacts facts = crawl.facts;
    facts.contentLength = configuration.contentLength;
    facts.linkGraph = std::nullopt;
    if (configuration.linkGraph)
        facts.linkGraph = LinkGraphHeuristics{
            LinkGraphHeuristics::clamped(configuration.linkGraph->maxSingleLinkFollowedPages)};
    facts.urlHygiene = std::nullopt;
    if (configuration.urlHygiene)
        facts.urlHygiene = URLHygieneHeuristics{
            URLHygieneHeuristics::clamped(configuration.urlHygiene->maxQueryParameters)};
    facts.responseSize = std::nullopt;
    if (configuration.responseSize)
        facts.responseSize = ResponseSizeHeuristics(configuration.responseSize->largeHTMLKilobytes);
    facts.crawlStoppedEarly = crawl.stopReason != CrawlResult::StopReason::completed;
    for (const AnalysisSwitch& analysisSwitch : analysisSwitches)
        facts.*analysisSwitch.facts = configuration.*analysisSwitch.configuration;
    // The cluster checks need the alternates the crawl queued.
    const bool hreflangCluster =
        configuration.hreflangCluster && crawl.facts.hreflangCluster.value_or(false);
    facts.hreflangCluster = hreflangCluster;
    configuration.hreflangCluster = hreflangCluster;
    return facts;
}

SiteAnalyzer ScanEngine::analyzerMatching(SiteAnalyzer analyzer, const CrawlFacts& facts) {
    AnalyzerConfiguration& configuration = analyzer.pageAnalyzer.configuration;
    configuration.contentLength = facts.contentLength.value_or(ContentLengthHeuristics{0, 0, 0});
    configuration.linkGraph = facts.linkGraph;
    configuration.urlHygiene = facts.urlHygiene;
    configuration.responseSize = facts.responseSize;
    // A switch the scan did not record was not on.
    for (const AnalysisSwitch& analysisSwitch : analysisSwitches)
        configuration.*analysisSwitch.configuration = (facts.*analysisSwitch.facts).value_or(false);
    configuration.hreflangCluster = facts.hreflangCluster.value_or(false);
    return analyzer;
}

std::size_t ScanEngine::analysisWidth(const CrawlConfiguration& configuration) {
    const auto cores = static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<std::size_t>(std::clamp<std::int64_t>(configuration.concurrency, 1, cores));
}

SiteAnalyzer ScanEngine::configuredAnalyzer() const {
    std::lock_guard lock(m_mutex);
    return configuredAnalyzerLocked();
}

SiteAnalyzer ScanEngine::configuredAnalyzerLocked() const {
    SiteAnalyzer analyzer = m_analyzer;
    AnalyzerConfiguration& configuration = analyzer.pageAnalyzer.configuration;
    if (m_defaults.contentLength)
        configuration.contentLength = m_defaults.contentLength->clamped();
    if (m_defaults.linkGraph)
        configuration.linkGraph = LinkGraphHeuristics{
            LinkGraphHeuristics::clamped(m_defaults.linkGraph->maxSingleLinkFollowedPages)};
    if (m_defaults.urlHygiene)
        configuration.urlHygiene = URLHygieneHeuristics{
            URLHygieneHeuristics::clamped(m_defaults.urlHygiene->maxQueryParameters)};
    if (m_defaults.responseSize)
        configuration.responseSize =
            ResponseSizeHeuristics(m_defaults.responseSize->largeHTMLKilobytes);
    return analyzer;
}

} // namespace vantorel
