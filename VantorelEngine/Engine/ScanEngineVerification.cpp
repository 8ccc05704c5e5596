/*
 * Fetches chosen URLs again and, for a verification, tells what has changed since a stored scan.
 * URLs are normalised first, then fetched side by side, and each outcome keeps the position of its
 * URL. With a stored scan, the pages just fetched replace their stored versions, the merged site
 * is analysed with the switches that scan recorded, and old and new findings are compared through
 * a pair of readings saying what each side could know. Stored data is read from the store and not
 * written back. The engine's end is checked before the work and again after fetching, so a
 * cut-short fetch yields an error and no report.
 */
#include <VantorelCore/Comparison/ReadingPair.h>
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>
#include <VantorelCore/Page/CoveragePage.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>
#include <VantorelCrawler/Crawl/CrawlerResourceServices.h>
#include <VantorelEngine/Engine/ScanEngine.h>
#include <VantorelStore/Store/ScanLinkGraph.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

namespace vantorel {

namespace {

// Tests for a snapshot first, then for cancellation; whatever is left counts as blocked by
// robots.txt. A further kind of page outcome would need its own branch ahead of that last return.
URLCheck::Outcome checkOutcome(const PageOutcome& outcome) {
    if (const PageSnapshot* page = outcome.snapshot())
        return URLCheck::Outcome::fetched(*page);
    if (outcome.isCancelled())
        return URLCheck::Outcome::cancelled();
    return URLCheck::Outcome::blockedByRobotsTxt();
}

// The normalised URL of an address, or invalidURL with the address's text.
URL normalized(const URL& url) {
    // Two steps can fail, the normalising and the parsing of its result; both end in the same
    // exception, so callers have one case to handle.
    const std::optional<std::string> text = SiteURL::normalizedString(url);
    std::optional<URL> parsed = text ? URL::parse(*text) : std::nullopt;
    if (!parsed)
        throw ScanEngineError::invalidURL(url.absoluteString());
    return std::move(*parsed);
}

void dropLinkHeaderAlternates(std::vector<HreflangAlternate>& alternates) {
    std::erase_if(alternates, [](const HreflangAlternate& alternate) {
        return alternate.source == HreflangAlternate::Source::httpLinkHeader;
    });
}

} // namespace

// Takes the rendering choice as given and the URLs as they are: unlike inspect and verify, it
// neither resolves the choice, normalises the addresses nor checks for the engine's end.
std::vector<URLCheck::Outcome> ScanEngine::fetchPages(const std::vector<URL>& urls,
                                                      bool renderJavaScript, std::stop_token stop) {
    CrawlConfiguration configuration = defaults().crawl;
    configuration.renderJavaScript = renderJavaScript;
    return fetchWith(urls, std::move(configuration), std::move(stop));
}

std::vector<URLCheck::Outcome> ScanEngine::fetchWith(const std::vector<URL>& urls,
                                                     CrawlConfiguration configuration,
                                                     std::stop_token stop) const {
    // Raised to 1 before the cast: a concurrency of 0 would leave no worker, and -1 would turn
    // into a huge unsigned width. It is read here because the configuration is moved away on the
    // next line.
    const std::size_t width =
        static_cast<std::size_t>(std::max<std::int64_t>(1, configuration.concurrency));
    const Crawler pageCrawler = crawler(std::move(configuration), true);
    // A position whose fetch never reported stays cancelled.
    std::vector<URLCheck::Outcome> outcomes(urls.size(), URLCheck::Outcome::cancelled());
    // Each task writes just the element of its own index and the vector is never resized
    // meanwhile, so the tasks need no lock. The shared context puts all these fetches under one
    // rate limiter.
    pageCrawler.withRateLimiter(std::move(stop), [&](const FetchContext& context) {
        parallelForEach(urls.size(), width, context.stop, [&](std::size_t index, std::stop_token) {
            outcomes[index] = checkOutcome(pageCrawler.inspectPage(urls[index], context));
        });
    });
    return outcomes;
}

URLCheck ScanEngine::inspect(const URL& url, std::optional<bool> renderJavaScript,
                             std::stop_token stop) {
    refuseOnceEnding();
    const ScanDefaults current = defaults();
    const bool render = resolveRendering(renderJavaScript, current.renderJavaScript);
    // Normalised before the fetch, so an unusable address throws without a request being made.
    const URL address = normalized(url);

    CrawlConfiguration configuration = current.crawl;
    configuration.renderJavaScript = render;
    // fetchWith returns one outcome for each URL given, so front() has an element even when the
    // fetch was cancelled or blocked.
    URLCheck check{.url = address.absoluteString(),
                   .outcome =
                       fetchWith({address}, std::move(configuration), std::move(stop)).front()};
    // A fetch the end cut short tells nothing about the page.
    refuseOnceEnding();
    // A blocked or cancelled check has no page and keeps an empty findings list; the outcome, not
    // the empty list, tells that nothing was analysed.
    if (const PageSnapshot* page = check.outcome.page())
        check.findings = Finding::sorted(configuredAnalyzer().pageAnalyzer.analyze(*page));
    return check;
}

// Without a scan id this is inspect for several URLs. With one, the order matters: all refusals
// come before the first request, the resource recheck updates the facts before the analysis reads
// them, and the comparison needs both analyses' findings.
VerificationReport ScanEngine::verify(const std::vector<URL>& urls,
                                      const std::optional<std::string>& scanID,
                                      std::optional<bool> renderJavaScript, std::stop_token stop) {
    refuseOnceEnding();
    const ScanDefaults current = defaults();
    const bool render = resolveRendering(renderJavaScript, current.renderJavaScript);

    // Each address once, in the order of first appearance.
    std::vector<URL> addresses;
    // Runs parallel to addresses: texts[i] is the normalised form of addresses[i], and outcomes,
    // stored and fresh later use the same index. Asking for A, B, A gives two entries, and so two
    // checks.
    std::vector<std::string> texts;
    for (const URL& url : urls) {
        URL address = normalized(url);
        if (std::ranges::find(texts, address.absoluteString()) != texts.end())
            continue;
        texts.push_back(address.absoluteString());
        addresses.push_back(std::move(address));
    }
    CrawlConfiguration pageConfiguration = current.crawl;
    pageConfiguration.renderJavaScript = render;

    VerificationReport report;
    if (!scanID) {
        const auto outcomes = fetchWith(addresses, std::move(pageConfiguration), std::move(stop));
        refuseOnceEnding();
        const SiteAnalyzer analyzer = configuredAnalyzer();
        for (std::size_t index = 0; index < addresses.size(); ++index) {
            URLCheck check{.url = texts[index], .outcome = outcomes[index]};
            if (const PageSnapshot* page = check.outcome.page())
                check.findings = Finding::sorted(analyzer.pageAnalyzer.analyze(*page));
            report.checks.push_back(std::move(check));
        }
        return report;
    }

    const ScanRecord record = m_store->scan(*scanID);
    // Pages and findings are saved when a scan ends, so a running one has nothing complete to
    // compare with.
    if (record.status == ScanStatus::running)
        throw ScanEngineError::scanStillRunning(*scanID);
    // Pages read the way the stored scan read them, unless the caller says
    // otherwise: rendering now and not then would show the difference
    // between served and rendered HTML as changes of the site.
    if (!renderJavaScript)
        pageConfiguration.renderJavaScript =
            resolveRendering(std::nullopt, record.renderJavaScript);
    const std::optional<URL> startURL = URL::parse(record.startURL);
    if (!startURL)
        throw ScanEngineError::invalidURL(record.startURL);
    // Before anything is fetched.
    for (const URL& address : addresses) {
        // One address outside the scope refuses the whole request, not just that address.
        if (!contains(record.scope, address, *startURL))
            throw ScanEngineError::urlOutsideScanScope(address.absoluteString());
    }
    const std::vector<PageSnapshot> storedPages = m_store->pages(*scanID);
    const CrawlFacts storedFacts = m_store->facts(*scanID);
    // A copy, since the resource recheck below replaces results in it while the earlier reading
    // must still describe the facts as stored.
    CrawlFacts facts = storedFacts;
    const std::vector<Finding> oldFindings = m_store->allFindings(*scanID);

    const std::vector<ResourceCandidate> candidates =
        resourceCandidates(texts, oldFindings, storedPages, facts, *startURL, record.scope);
    // The stop token is copied here, not moved as in the branch above, because the resource
    // recheck needs it too.
    const auto outcomes = fetchWith(addresses, std::move(pageConfiguration), stop);
    refuseOnceEnding();
    // The stored page of each URL, if any, and the page fetched now, which
    // stands for it in the analysis whatever it answered: the readings say
    // what each page tells.
    std::vector<const PageSnapshot*> stored(outcomes.size(), nullptr);
    // These pointers lead into outcomes, as those in stored lead into storedPages; neither vector
    // may be changed while they are in use. Null means the URL gave no page.
    std::vector<const PageSnapshot*> fresh(outcomes.size(), nullptr);
    // Not fetched by the crawl but asked for by name.
    std::set<std::string> requested;
    for (std::size_t index = 0; index < outcomes.size(); ++index) {
        if (const auto found = std::ranges::find(storedPages, texts[index], &PageSnapshot::url);
            found != storedPages.end())
            stored[index] = &*found;
        fresh[index] = outcomes[index].page();
        if (fresh[index] && !stored[index])
            requested.insert(texts[index]);
    }
    // storedPages is copied into the merge and stays as it was, because the earlier reading still
    // refers to it.
    const std::vector<PageSnapshot> pages = mergedPages(storedPages, fresh, facts);

    // When the recheck is skipped, for instance because the current defaults switch it off, the
    // facts keep the stored resource results and the analysis works from those.
    if (facts.resourceChecks && !candidates.empty() && current.crawl.resourceChecks.enabled) {
        CrawlConfiguration configuration = current.crawl;
        configuration.scope = record.scope;
        const Crawler resourceCrawler = crawler(std::move(configuration), false);
        const ResourceCheckLimits limits = facts.resourceChecks->limits.clampedForRecheck();
        report.resourceRechecks =
            resourceCrawler.withRateLimiter(stop, [&](const FetchContext& context) {
                return recheckResources(resourceCrawler, candidates, limits, *startURL, context);
            });
        // Has to precede the analysis, which takes the resource results from these facts;
        // otherwise a repaired resource would be reported as before.
        facts.resourceChecks = facts.resourceChecks->replacingResults(report.resourceRechecks);
        refuseOnceEnding();
    }

    // Uses the switches the scan recorded, not today's settings: a check switched on since would
    // otherwise show up as newly introduced findings on an unchanged site.
    const SiteAnalyzer analyzer = analyzerMatching(configuredAnalyzer(), facts);
    const std::vector<Finding> newFindings =
        analyzer.analyze(pages, *startURL, record.scope, facts, analysisWidth(current.crawl))
            .findings;

    // The stored scan is the earlier of the two; the later one read what it
    // did, but for the requested URLs, which were read again (or not).
    const ScanReading storedReading =
        readingOf(record, storedPages, {}, storedFacts, *startURL, ScanReading::Role::earlier);
    const ScanReading freshReading =
        readingOf(record, pages, requested, facts, *startURL, ScanReading::Role::later);
    const ReadingPair pair(storedReading, freshReading);
    const ScanComparison comparison = ScanComparison::make(oldFindings, newFindings, pair);

    const std::set<std::string> requestedURLs(texts.begin(), texts.end());
    // Site conditions are reported on whichever page showed them, but concern
    // the whole site, so they stay out of every URL's own lists.
    const auto ofURL = [](const std::vector<Finding>& findings, const std::string& url) {
        std::vector<Finding> selected;
        for (const Finding& finding : findings) {
            if (finding.url == url && !isSiteCondition(finding.code))
                selected.push_back(finding);
        }
        return selected;
    };
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        const std::string& url = texts[index];
        URLCheck check{.url = url, .outcome = outcomes[index]};
        if (!fresh[index]) {
            // Not fetched again: the stored page stands, and so do its findings.
            check.findings = ofURL(oldFindings, url);
            // All stored findings of the URL count as remaining; resolved and introduced stay
            // empty and notChecked stays unset.
            check.remaining = check.findings;
            report.checks.push_back(std::move(check));
            continue;
        }
        check.findings = ofURL(newFindings, url);
        check.resolved = ofURL(comparison.resolved, url);
        check.introduced = ofURL(comparison.introduced, url);
        // Gathers from two sources: what the comparison could not decide, and below it the
        // persisting findings whose deciding facts this fetch did not read.
        std::vector<Finding> notChecked = ofURL(comparison.notChecked, url);
        // Found again only where the fetch read what decides it.
        for (Finding& finding : ofURL(comparison.persisting, url))
            (pair.hasRead(freshReading, finding, true) ? check.remaining : notChecked)
                .push_back(std::move(finding));
        // Having no stored page is not enough: if the stored scan can be read as showing the URL
        // absent, there was something to compare with and the flag stays false.
        check.notInStoredScan = !stored[index] && !pair.readAsAbsent(storedReading, url);
        // Set only when there is something to list, so a present value is never an empty list.
        if (!notChecked.empty())
            check.notChecked = Finding::sorted(std::move(notChecked));
        report.checks.push_back(std::move(check));
    }

    // The opposite of the filter in ofURL, so no finding appears both in a URL's check and in
    // these lists. A site condition found on a requested page is listed here.
    const auto elsewhere = [&](const Finding& finding) {
        return !requestedURLs.contains(finding.url) || isSiteCondition(finding.code);
    };
    for (const Finding& finding : comparison.resolved) {
        if (elsewhere(finding))
            report.resolvedElsewhere.push_back(finding);
    }
    for (const Finding& finding : comparison.introduced) {
        if (elsewhere(finding))
            report.introducedElsewhere.push_back(finding);
    }
    return report;
}

// The link and resource parts are built by callbacks that hold record, pages and facts by
// reference. The caller must keep all three alive and unchanged as long as the reading is used;
// temporaries would dangle.
ScanReading ScanEngine::readingOf(const ScanRecord& record, const std::vector<PageSnapshot>& pages,
                                  const std::set<std::string>& requested, const CrawlFacts& facts,
                                  const URL& startURL, ScanReading::Role role) {
    ScanReading::Pages read;
    read.reserve(pages.size());
    for (const PageSnapshot& page : pages) {
        // The first page of a URL wins if it occurs twice. A page whose rendering failed has
        // rendered false but renderTried true, which sets it apart from one that was never
        // rendered.
        read.try_emplace(page.url, ScanReading::Page{.statusCode = page.statusCode,
                                                     .rendered = page.wasRendered(),
                                                     .renderTried = page.wasRendered() ||
                                                                    page.renderError.has_value()});
    }
    // Built only when a URL this reading alone holds is asked about.
    auto links = std::make_shared<const ScanLinks>(
        [&record, &pages, &facts] {
            return std::make_shared<const std::optional<InternalLinkGraph>>(
                detachedLinkGraph(record, pages, facts));
        },
        requested);
    return ScanReading(role, record.readingExtent(),
                       SiteURL::normalizedString(startURL).value_or(startURL.absoluteString()),
                       std::move(read), record.renderJavaScript, SiteFileAnswers(facts),
                       std::move(links), [&facts, &pages, startURL, scope = record.scope] {
                           return ResourceCheckCoverage(facts.resourceChecks, coveragePages(pages),
                                                        startURL, scope);
                       });
}

// Stored pages A, B, C with a fresh B become A, C, B: the old version is removed and the new one
// appended. A fresh page not stored before is added, and a null entry leaves the stored page in
// place.
std::vector<PageSnapshot> ScanEngine::mergedPages(std::vector<PageSnapshot> pages,
                                                  const std::vector<const PageSnapshot*>& fresh,
                                                  const CrawlFacts& facts) {
    for (const PageSnapshot* fetched : fresh) {
        if (!fetched)
            continue;
        // Works on a copy, so alternates dropped for the comparison still show in the page the
        // URL's check returns.
        PageSnapshot page = *fetched;
        // A scan that predates the sitemap-entry facts did not record the
        // Link header's alternates either; comparing with them would report
        // changes the site never made.
        if (facts.sitemapEntries != true) {
            dropLinkHeaderAlternates(page.hreflang);
            if (page.raw)
                dropLinkHeaderAlternates(page.raw->hreflang);
        }
        std::erase_if(pages, [&](const PageSnapshot& stored) { return stored.url == page.url; });
        pages.push_back(std::move(page));
    }
    return pages;
}

// Picks the resources behind the requested URLs' stored findings, so that a recheck requests those
// and not all resources of the site.
std::vector<ResourceCandidate>
ScanEngine::resourceCandidates(const std::vector<std::string>& urls,
                               const std::vector<Finding>& findings,
                               const std::vector<PageSnapshot>& pages, const CrawlFacts& facts,
                               const URL& startURL, CrawlScope scope) {
    if (!facts.resourceChecks || !facts.resourceChecks->limits.enabled)
        return {};
    // The first stored result of each URL, and the pages the phase covered.
    const ResourceCheckCoverage coverage(facts.resourceChecks, coveragePages(pages), startURL,
                                         scope);
    const std::set<std::string> requested(urls.begin(), urls.end());

    std::vector<ResourceCandidate> candidates;
    std::unordered_set<std::string> taken;
    // A resource used by several requested pages is taken once, at its first appearance.
    const auto take = [&](const ResourceCheck& result) {
        if (taken.insert(result.url).second)
            candidates.push_back(ResourceCandidate{result.url, result.kinds});
    };
    for (const Finding& finding : findings) {
        const std::optional<ResourceIssueKind> resource = resourceKind(finding.code);
        if (!resource || !requested.contains(finding.url))
            continue;
        // Here the finding's own URL is the resource, so its result is looked up directly. A
        // page-level finding names the page instead, and the resources are reached through that
        // page's references.
        if (!resource->pageLevel) {
            if (const auto result = coverage.byURL.find(finding.url);
                result != coverage.byURL.end())
                take(result->second);
            continue;
        }
        const auto page = coverage.pages.find(finding.url);
        if (page == coverage.pages.end() || !page->second.resourceReferences)
            continue;
        // Any page-level code other than the broken one is handled as the redirect case. If a page
        // references one broken and one redirected image, its broken-image finding selects just
        // the first.
        const bool broken = finding.code == issueCodes(resource->kind).pageBroken;
        for (const ResourceReference& reference : *page->second.resourceReferences) {
            if (reference.kind != resource->kind)
                continue;
            const auto result = coverage.byURL.find(reference.url);
            // A reference without a stored result is passed over, as nothing tells whether it was
            // behind the finding.
            if (result == coverage.byURL.end())
                continue;
            if (broken ? result->second.isBroken() : result->second.isRedirected())
                take(result->second);
        }
    }
    return candidates;
}

} // namespace vantorel
