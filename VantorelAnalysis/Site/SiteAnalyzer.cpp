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

#include <iterator>
#include <utility>

namespace vantorel {

namespace {

void append(std::vector<Finding>& to, std::vector<Finding> findings) {
    to.insert(to.end(), std::make_move_iterator(findings.begin()),
              std::make_move_iterator(findings.end()));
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
    std::size_t total = 0;
    for (const auto& findings : byPage)
        total += findings.size();
    all.reserve(total);
    // Each slot is freed as soon as it is moved, so the findings are held
    // about once, not twice, at the peak.
    for (auto& findings : byPage)
        append(all, std::exchange(findings, {}));
    return all;
}

SiteAnalyzer::SiteReport SiteAnalyzer::analyze(const std::vector<PageSnapshot>& pages,
                                               const URL& startURL, CrawlScope scope,
                                               const CrawlFacts& facts, std::size_t width) const {
    const AnalyzerConfiguration& config = configuration();
    const std::vector<MissingPageTemplate> templates =
        Soft404::usableTemplates(MissingPageProbe::templates(facts), pages, startURL);

    std::vector<Finding> all = analyzePages(pages, templates, width);

    append(all, checkMissingPages(facts));
    for (const RobotsTxtFact* fact : facts.robotsTxtFacts())
        append(all, checkRobotsTxtFact(*fact, fact->covers(startURL)));
    append(all, checkRobotsStartURL(facts, startURL));
    append(all, checkRobotsBlockedURLsLinked(facts, pages, startURL, scope));
    append(all, checkRobotsRenderResources(facts, pages));
    append(all, checkRobotsCrawlerVerdicts(facts, pages, startURL, scope));
    append(all, checkSitemaps(facts, pages, startURL));
    if (config.sitemapCompleteness)
        append(all, checkSitemapCoverage(facts, pages, startURL, scope));
    append(all, checkSitemapEntries(facts, pages, startURL));
    append(all, checkDuplicates(pages, &PageSnapshot::title, IssueCode::titleDuplicate, "title",
                                "title", "Title"));
    append(all,
           checkDuplicates(pages, &PageSnapshot::metaDescription, IssueCode::descriptionDuplicate,
                           "meta description", "meta_description", "Meta description"));
    append(all, checkBrokenInternalLinks(pages, startURL, scope));
    append(all, checkInternalLinksToRedirects(pages, startURL, scope));
    append(all, checkNetworkFailures(pages, facts, startURL, scope));
    append(all, checkURLVariants(pages));
    if (config.pageHygiene)
        append(all, checkHTTPPagesWithoutHTTPSRedirect(pages, facts));
    append(all, checkRenderedOnlyLinkTargets(pages, startURL, scope, facts, config));
    append(all, checkCanonicalTargets(pages, startURL, scope, facts));
    if (config.hreflangCluster)
        append(all, checkHreflangClusters(pages, startURL, scope, facts, config));
    append(all, checkDuplicatesWithoutCanonical(pages));
    if (config.structuredDataTypes)
        append(all, checkOrganization(pages, startURL, config));
    append(all, checkNoindexStartURL(pages, startURL));
    append(all, checkNoindexBlockedByRobotsTxt(pages, facts));
    append(all, checkHreflangAlternateNoindex(pages));
    append(all, checkNoindexPageLinkedInternally(pages, startURL, scope));
    if (config.structuredDataPolicies)
        append(all, checkStructuredDataOnBlockedPages(pages, facts, config));
    append(all, checkLinkGraph(pages, startURL, scope, facts));
    append(all, checkAgentRobots(facts, startURL, config));
    if (config.agentPageAggregation)
        append(all, checkAgentPageAccess(facts, pages, config));
    append(all, checkSubresources(pages, startURL, scope, facts, config));
    append(all, checkAgentDiscovery(facts, config));

    // The summary never sees the site-reliance finding it leads to.
    std::optional<JavaScriptDependency> summary = makeJavaScriptDependency(pages, all);
    append(all, checkSiteReliesOnJavaScript(summary, startURL, config));
    return SiteReport{Finding::sorted(std::move(all)), std::move(summary)};
}

std::vector<Finding> SiteAnalyzer::checkLinkGraph(const std::vector<PageSnapshot>& pages,
                                                  const URL& startURL, CrawlScope scope,
                                                  const CrawlFacts& facts) const {
    const AnalyzerConfiguration& config = configuration();
    if (!config.linkGraph)
        return {};
    const std::int64_t maxSingleLinkFollowedPages =
        LinkGraphHeuristics::clamped(config.linkGraph->maxSingleLinkFollowedPages);
    // Built once for the four checks below and dropped after them; it reads
    // the pages in place, since it does not outlive this call.
    const InternalLinkGraph graph = InternalLinkGraph::borrowing(
        pages, startURL, scope, facts.sitemaps, facts.hreflangCluster.value_or(false));
    std::vector<Finding> findings = checkUnlinkedPages(pages, graph, startURL, scope, facts);
    append(findings, checkInboundLinks(pages, graph, maxSingleLinkFollowedPages, facts));
    append(findings, checkOutboundLinks(graph, startURL, scope, pages));
    append(findings, checkClickDepth(pages, graph, startURL, scope, facts));
    return findings;
}

std::vector<Finding> SiteAnalyzer::analyzeFindings(const std::vector<PageSnapshot>& pages,
                                                   const URL& startURL, CrawlScope scope,
                                                   const CrawlFacts& facts,
                                                   std::size_t width) const {
    return analyze(pages, startURL, scope, facts, width).findings;
}

} // namespace vantorel
