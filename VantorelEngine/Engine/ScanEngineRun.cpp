#include <VantorelEngine/Engine/ScanEngine.h>

#include <exception>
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

} // namespace

void ScanEngine::runScan(const std::string& scanID, const Crawler& crawler, SiteAnalyzer analyzer,
                         const URL& startURL, CrawlScope scope, ProgressBox& progress,
                         std::stop_token stop) {
    const auto recordFailure = [&](const std::string& text) {
        // When this fails too, the row stays running until it is marked
        // interrupted (at the next launch, or when found stuck).
        try {
            m_store->failScan(scanID, text);
        } catch (...) {
        }
    };
    try {
        const CrawlResult result = crawler.crawl(
            startURL,
            [&progress](const CrawlProgress& crawled) {
                progress.set(ScanProgress{.phase = ScanProgress::Phase::crawling,
                                          .discovered = crawled.discovered,
                                          .fetched = crawled.fetched,
                                          .currentURL = crawled.currentURL});
            },
            stop);

        progress.enter(ScanProgress::Phase::analyzing);
        const CrawlFacts facts = completedFacts(result, analyzer);
        const SiteAnalyzer::SiteReport report =
            analyzer.analyze(result.pages, startURL, scope, facts);

        progress.enter(ScanProgress::Phase::saving);
        // Only the crawl's own stop counts: a cancel that came after it
        // changes nothing.
        const ScanStatus status = result.stopReason == CrawlResult::StopReason::cancelled
                                      ? ScanStatus::cancelled
                                      : ScanStatus::completed;
        try {
            m_store->saveResults(scanID, status, std::string(rawValue(result.stopReason)),
                                 result.pages, facts, report.findings, report.javaScriptDependency);
        } catch (...) {
            recordFailure("Saving the scan failed: " + describe(std::current_exception()));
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
    facts.crawlStoppedEarly = crawl.stopReason != CrawlResult::StopReason::completed;
    facts.directiveVariants = configuration.directiveVariants;
    facts.redirectClassification = configuration.redirectClassification;
    facts.sitemapCompleteness = configuration.sitemapCompleteness;
    facts.sitemapEntries = configuration.sitemapEntries;
    facts.urlHygiene = std::nullopt;
    if (configuration.urlHygiene)
        facts.urlHygiene = URLHygieneHeuristics{
            URLHygieneHeuristics::clamped(configuration.urlHygiene->maxQueryParameters)};
    facts.responseSize = std::nullopt;
    if (configuration.responseSize)
        facts.responseSize = ResponseSizeHeuristics(configuration.responseSize->largeHTMLKilobytes);
    // The cluster checks need the alternates the crawl queued.
    const bool hreflangCluster =
        configuration.hreflangCluster && crawl.facts.hreflangCluster.value_or(false);
    facts.hreflangCluster = hreflangCluster;
    configuration.hreflangCluster = hreflangCluster;
    facts.mixedContent = configuration.mixedContent;
    facts.structuredDataTypes = configuration.structuredDataTypes;
    facts.agentPageAggregation = configuration.agentPageAggregation;
    facts.linkCrawlability = configuration.linkCrawlability;
    facts.structuredDataPolicies = configuration.structuredDataPolicies;
    facts.pageHygiene = configuration.pageHygiene;
    facts.mixedContentSubresources = configuration.mixedContentSubresources;
    return facts;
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
