#include <VantorelAnalysis/AgentReadiness/AgentDiscoveryChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentPageAccessChecks.h>
#include <VantorelAnalysis/AgentReadiness/AgentRobotsChecks.h>
#include <VantorelAnalysis/Hreflang/HreflangClusterChecks.h>
#include <VantorelAnalysis/RenderedContent/JavaScriptDependencySummary.h>
#include <VantorelAnalysis/RenderedContent/RenderedOnlyLinkTargets.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelAnalysis/StructuredData/BlockedPageStructuredData.h>
#include <VantorelAnalysis/StructuredData/OrganizationCheck.h>
#include <VantorelAnalysis/Subresources/SubresourceChecks.h>
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/Page/Soft404.h>
#include <VantorelCore/Support/BoundedTaskGroup.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace vantorel {

namespace {

void append(std::vector<Finding>& to, std::vector<Finding> findings) {
    to.insert(to.end(), std::make_move_iterator(findings.begin()),
              std::make_move_iterator(findings.end()));
}

// Appends each slot's findings in slot order, freeing each slot as soon as
// it is moved, so the findings are held about once, not twice, at the peak.
void appendSlots(std::vector<Finding>& to, std::vector<std::vector<Finding>>& slots) {
    std::size_t total = to.size();
    for (const auto& findings : slots)
        total += findings.size();
    to.reserve(total);
    for (auto& findings : slots)
        append(to, std::exchange(findings, {}));
}

using SiteCheck = std::function<std::vector<Finding>()>;

// The check that starts `started`-th when `first` starts before the others:
// first, 0, 1, … without first again.
std::size_t checkStarted(std::size_t started, std::size_t first) {
    return started == 0 ? first : started <= first ? started - 1 : started;
}

// Runs the checks on up to `width` threads, `first` started before the
// others, and appends their findings in the checks' order. The checks only
// read the pages and the facts, so the findings are those of one thread.
void appendFindingsOf(std::vector<Finding>& to, const std::vector<SiteCheck>& checks,
                      std::size_t width, std::size_t first = 0) {
    if (width <= 1) {
        for (const SiteCheck& check : checks)
            append(to, check());
        return;
    }
    std::vector<std::vector<Finding>> byCheck(checks.size());
    parallelForEach(checks.size(), width, {}, [&](std::size_t started, std::stop_token) {
        const std::size_t index = checkStarted(started, first);
        byCheck[index] = checks[index]();
    });
    appendSlots(to, byCheck);
}

} // namespace

std::vector<Finding> SiteAnalyzer::analyzePages(const std::vector<PageSnapshot>& pages,
                                                const std::vector<MissingPageTemplate>& templates,
                                                std::size_t width) const {
    std::vector<Finding> all;
    if (width <= 1 || pages.size() <= 1) {
        for (const PageSnapshot& page : pages)
            append(all, pageAnalyzer.analyze(page, templates));
        return all;
    }
    // Each page's findings wait in that page's slot until the merge, which
    // takes the slots in page order however the workers finished. No stop
    // token: a scan cancelled during its crawl is still analysed whole.
    std::vector<std::vector<Finding>> byPage(pages.size());
    parallelForEach(pages.size(), width, {}, [&](std::size_t index, std::stop_token) {
        byPage[index] = pageAnalyzer.analyze(pages[index], templates);
    });
    appendSlots(all, byPage);
    return all;
}

SiteAnalyzer::SiteReport SiteAnalyzer::analyze(const std::vector<PageSnapshot>& pages,
                                               const URL& startURL, CrawlScope scope,
                                               const CrawlFacts& facts, std::size_t width) const {
    const AnalyzerConfiguration& config = configuration();
    const std::vector<MissingPageTemplate> templates =
        Soft404::usableTemplates(MissingPageProbe::templates(facts), pages, startURL);

    // The site checks, in report order; the link graph group, the longest,
    // is started first.
    std::vector<SiteCheck> checks;
    checks.emplace_back([&] { return checkMissingPages(facts); });
    checks.emplace_back([&] {
        std::vector<Finding> findings;
        for (const RobotsTxtFact* fact : facts.robotsTxtFacts())
            append(findings, checkRobotsTxtFact(*fact, fact->covers(startURL)));
        return findings;
    });
    checks.emplace_back([&] { return checkRobotsStartURL(facts, startURL); });
    checks.emplace_back(
        [&] { return checkRobotsBlockedURLsLinked(facts, pages, startURL, scope); });
    checks.emplace_back([&] { return checkRobotsRenderResources(facts, pages); });
    checks.emplace_back([&] { return checkRobotsCrawlerVerdicts(facts, pages, startURL, scope); });
    checks.emplace_back([&] { return checkSitemaps(facts, pages, startURL); });
    if (config.sitemapCompleteness)
        checks.emplace_back([&] { return checkSitemapCoverage(facts, pages, startURL, scope); });
    checks.emplace_back([&] { return checkSitemapEntries(facts, pages, startURL); });
    checks.emplace_back([&] {
        return checkDuplicates(pages, &PageSnapshot::title, IssueCode::titleDuplicate, "title",
                               "title", "Title");
    });
    checks.emplace_back([&] {
        return checkDuplicates(pages, &PageSnapshot::metaDescription,
                               IssueCode::descriptionDuplicate, "meta description",
                               "meta_description", "Meta description");
    });
    checks.emplace_back([&] { return checkBrokenInternalLinks(pages, startURL, scope, width); });
    checks.emplace_back([&] { return checkInternalLinksToRedirects(pages, startURL, scope); });
    checks.emplace_back([&] { return checkNetworkFailures(pages, facts, startURL, scope); });
    checks.emplace_back([&] { return checkURLVariants(pages); });
    if (config.pageHygiene)
        checks.emplace_back([&] { return checkHTTPPagesWithoutHTTPSRedirect(pages, facts); });
    checks.emplace_back(
        [&] { return checkRenderedOnlyLinkTargets(pages, startURL, scope, facts, config); });
    checks.emplace_back([&] { return checkCanonicalTargets(pages, startURL, scope, facts); });
    if (config.hreflangCluster)
        checks.emplace_back(
            [&] { return checkHreflangClusters(pages, startURL, scope, facts, config); });
    checks.emplace_back([&] { return checkDuplicatesWithoutCanonical(pages); });
    if (config.structuredDataTypes)
        checks.emplace_back([&] { return checkOrganization(pages, startURL, config); });
    checks.emplace_back([&] { return checkNoindexStartURL(pages, startURL); });
    checks.emplace_back([&] { return checkNoindexBlockedByRobotsTxt(pages, facts); });
    checks.emplace_back([&] { return checkHreflangAlternateNoindex(pages); });
    checks.emplace_back([&] { return checkNoindexPageLinkedInternally(pages, startURL, scope); });
    if (config.structuredDataPolicies)
        checks.emplace_back(
            [&] { return checkStructuredDataOnBlockedPages(pages, facts, config); });
    const std::size_t linkGraph = checks.size();
    std::optional<InternalLinkGraph::Unquoted> keptGraph;
    checks.emplace_back(
        [&] { return checkLinkGraph(pages, startURL, scope, facts, width, &keptGraph); });
    checks.emplace_back([&] { return checkAgentRobots(facts, startURL, config); });
    if (config.agentPageAggregation)
        checks.emplace_back([&] { return checkAgentPageAccess(facts, pages, config); });
    checks.emplace_back([&] { return checkSubresources(pages, startURL, scope, facts, config); });
    checks.emplace_back([&] { return checkAgentDiscovery(facts, config); });

    std::vector<Finding> all;
    if (width <= 1) {
        all = analyzePages(pages, templates, width);
        appendFindingsOf(all, checks, width, linkGraph);
    } else {
        // The site checks read the pages and the facts, never the pages'
        // findings, so they share the workers with the page step: the
        // checks start first, the longest of them first, and the pages fill
        // the workers the short checks leave, where one step after the
        // other left most of them idle behind the longest check.
        std::vector<std::vector<Finding>> byPage(pages.size());
        std::vector<std::vector<Finding>> byCheck(checks.size());
        parallelForEach(checks.size() + pages.size(), width, {},
                        [&](std::size_t started, std::stop_token) {
                            if (started < checks.size()) {
                                const std::size_t index = checkStarted(started, linkGraph);
                                byCheck[index] = checks[index]();
                            } else {
                                const std::size_t index = started - checks.size();
                                byPage[index] = pageAnalyzer.analyze(pages[index], templates);
                            }
                        });
        appendSlots(all, byPage);
        appendSlots(all, byCheck);
    }

    // The summary never sees the site-reliance finding it leads to.
    std::optional<JavaScriptDependency> summary = makeJavaScriptDependency(pages, all);
    append(all, checkSiteReliesOnJavaScript(summary, startURL, config));
    return SiteReport{Finding::sorted(std::move(all)), std::move(summary), std::move(keptGraph)};
}

std::vector<Finding>
SiteAnalyzer::checkLinkGraph(const std::vector<PageSnapshot>& pages, const URL& startURL,
                             CrawlScope scope, const CrawlFacts& facts, std::size_t width,
                             std::optional<InternalLinkGraph::Unquoted>* kept) const {
    const AnalyzerConfiguration& config = configuration();
    if (!config.linkGraph)
        return {};
    const std::int64_t maxSingleLinkFollowedPages =
        LinkGraphHeuristics::clamped(config.linkGraph->maxSingleLinkFollowedPages);
    // Built once for the four checks below; it reads the pages in place.
    InternalLinkGraph graph = InternalLinkGraph::borrowing(pages, startURL, scope, facts.sitemaps,
                                                           facts.hreflangCluster.value_or(false));
    const std::vector<SiteCheck> checks{
        [&] { return checkUnlinkedPages(pages, graph, startURL, scope, facts); },
        [&] { return checkInboundLinks(pages, graph, maxSingleLinkFollowedPages, facts); },
        [&] { return checkOutboundLinks(graph, startURL, scope, pages, width); },
        [&] { return checkClickDepth(pages, graph, startURL, scope, facts); },
    };
    std::vector<Finding> findings;
    appendFindingsOf(findings, checks, std::min<std::size_t>(width, checks.size()));
    if (kept)
        *kept = std::move(graph).withoutPages();
    return findings;
}

std::vector<Finding> SiteAnalyzer::analyzeFindings(const std::vector<PageSnapshot>& pages,
                                                   const URL& startURL, CrawlScope scope,
                                                   const CrawlFacts& facts,
                                                   std::size_t width) const {
    return analyze(pages, startURL, scope, facts, width).findings;
}

} // namespace vantorel
