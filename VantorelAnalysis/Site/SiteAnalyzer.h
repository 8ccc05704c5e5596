#pragma once

// The analysis step of a scan: the page analyzer on every page, then every
// site-wide check in one fixed order, then the site's JavaScript-dependency
// summary, all findings in report order.
//
// A plain value that reads only what it is given: it fetches nothing,
// stores nothing and keeps nothing between calls, so one analyzer may serve
// several scans on several threads at once. Nothing fails; missing inputs
// give fewer findings.
//
// The checks are members split over files by topic (SiteAnalyzer*.cpp); the
// site checks of the neighbouring topics (hreflang clusters, agent
// readiness, subresources, rendered content, structured data) are free
// functions in their own folders.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Hreflang/UncrawledReason.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Robots/RobotsTxtFact.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/SiteModel/InternalLinkGraph.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/URL/URL.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantorel {

struct SiteAnalyzer {
    struct SiteReport {
        std::vector<Finding> findings; // in report order
        std::optional<JavaScriptDependency> javaScriptDependency;
        // The pages' link graph as the link graph group built it, without
        // the pages, for the save, which would otherwise build it again;
        // absent without link-graph heuristics.
        std::optional<InternalLinkGraph::Unquoted> linkGraph;

        // What the analysis found; the graph is the pages', not a finding.
        bool operator==(const SiteReport& other) const {
            return findings == other.findings && javaScriptDependency == other.javaScriptDependency;
        }
    };

    // Why an hreflang alternate has no page in the scan.
    using UncrawledReason = vantorel::UncrawledReason;

    // What the network-failure check gathers for one origin: the requests
    // that got no HTTP response, in gathering order, and how many did.
    struct Origin {
        std::vector<std::pair<std::string, TransportFailure>> failures;
        std::vector<HTTPEvidence::TransportFailureRecord> records; // one per failure
        std::int64_t answered = 0;

        bool operator==(const Origin&) const = default;
    };

    PageAnalyzer pageAnalyzer;

    SiteAnalyzer() = default;
    explicit SiteAnalyzer(PageAnalyzer pageAnalyzer_)
        : pageAnalyzer(std::move(pageAnalyzer_)) {}

    const AnalyzerConfiguration& configuration() const { return pageAnalyzer.configuration; }

    // The page analyzer and the site checks run side by side on up to
    // `width` worker threads at once; the report is the same at every width.
    SiteReport analyze(const std::vector<PageSnapshot>& pages, const URL& startURL,
                       CrawlScope scope, const CrawlFacts& facts, std::size_t width = 1) const;
    // The same analysis without the summary.
    std::vector<Finding> analyzeFindings(const std::vector<PageSnapshot>& pages,
                                         const URL& startURL, CrawlScope scope,
                                         const CrawlFacts& facts, std::size_t width = 1) const;
    // Step one alone: every page's findings, in page order.
    std::vector<Finding> analyzePages(const std::vector<PageSnapshot>& pages,
                                      const std::vector<MissingPageTemplate>& templates,
                                      std::size_t width) const;

    // --- Missing pages, robots.txt and sitemaps ------------------------------
    std::vector<Finding> checkMissingPages(const CrawlFacts& facts) const;
    std::vector<Finding> checkRobotsTxtFact(const RobotsTxtFact& fact, bool isStartOrigin) const;
    std::vector<Finding> checkRobotsStartURL(const CrawlFacts& facts, const URL& startURL) const;
    std::vector<Finding> checkRobotsBlockedURLsLinked(const CrawlFacts& facts,
                                                      const std::vector<PageSnapshot>& pages,
                                                      const URL& startURL, CrawlScope scope) const;
    std::vector<Finding> checkRobotsRenderResources(const CrawlFacts& facts,
                                                    const std::vector<PageSnapshot>& pages) const;
    std::vector<Finding> checkRobotsCrawlerVerdicts(const CrawlFacts& facts,
                                                    const std::vector<PageSnapshot>& pages,
                                                    const URL& startURL, CrawlScope scope) const;
    std::vector<Finding> checkSitemaps(const CrawlFacts& facts,
                                       const std::vector<PageSnapshot>& pages,
                                       const URL& startURL) const;
    std::vector<Finding> checkSitemapCoverage(const CrawlFacts& facts,
                                              const std::vector<PageSnapshot>& pages,
                                              const URL& startURL, CrawlScope scope) const;
    std::vector<Finding> checkSitemapEntries(const CrawlFacts& facts,
                                             const std::vector<PageSnapshot>& pages,
                                             const URL& startURL) const;
    // Parts of the sitemap entry checks: hreflang alternates of sitemap
    // entries against the pages', and a site with neither robots.txt nor a
    // sitemap at the default location.
    std::vector<Finding> checkHreflangSitemapMismatch(const CrawlFacts& facts,
                                                      const std::vector<PageSnapshot>& pages) const;
    std::optional<Finding> checkSitemapNotFound(const CrawlFacts& facts) const;

    // What points at one URL from the crawled pages: the pages that link to
    // it, name it as their canonical, or list it as an hreflang alternate.
    struct References {
        std::set<std::string> links;
        std::set<std::string> canonicalOf;
        std::set<std::string> hreflangOf;

        bool operator==(const References&) const = default;
    };
    // The URLs in ascending order: the first three joined with ", ", then
    // " and N more" when there are more.
    static std::string exampleList(const std::set<std::string>& urls);
    // The root of the start URL's origin, then the start URL when it is
    // another, both normalised; what the start-URL checks judge.
    static std::vector<std::string> startURLCandidates(const URL& startURL);
    // How the scan found a sitemap: "discovered_via", then "declared_in" and
    // "listed_in_indexes" when they apply.
    static std::vector<EvidenceItem>
    sitemapDiscoveryItems(const SitemapFact& sitemap, const CrawlFacts& facts, const URL& startURL);

    // --- Pages against each other -------------------------------------------
    // `value` reads the compared field (the title or the meta description).
    std::vector<Finding> checkDuplicates(const std::vector<PageSnapshot>& pages,
                                         std::optional<std::string> PageSnapshot::*value,
                                         IssueCode code, std::string_view noun,
                                         std::string_view key, std::string_view label) const;
    // Pages judged on up to `width` threads; the findings are the same at every width.
    std::vector<Finding> checkBrokenInternalLinks(const std::vector<PageSnapshot>& pages,
                                                  const URL& startURL, CrawlScope scope,
                                                  std::size_t width = 1) const;
    std::vector<Finding> checkInternalLinksToRedirects(const std::vector<PageSnapshot>& pages,
                                                       const URL& startURL, CrawlScope scope) const;
    // The codes of the redirect's own findings that count as its problems
    // (loops, too many hops, long chains, downgrades …), by raw value.
    std::vector<IssueCode> redirectProblemCodes(const PageSnapshot& target) const;
    std::vector<Finding> checkNetworkFailures(const std::vector<PageSnapshot>& pages,
                                              const CrawlFacts& facts, const URL& startURL,
                                              CrawlScope scope) const;
    std::vector<Finding> checkURLVariants(const std::vector<PageSnapshot>& pages) const;
    std::vector<Finding> checkHTTPPagesWithoutHTTPSRedirect(const std::vector<PageSnapshot>& pages,
                                                            const CrawlFacts& facts) const;
    std::vector<Finding> checkCanonicalTargets(const std::vector<PageSnapshot>& pages,
                                               const URL& startURL, CrawlScope scope,
                                               const CrawlFacts& facts) const;
    std::vector<Finding>
    checkDuplicatesWithoutCanonical(const std::vector<PageSnapshot>& pages) const;

    // --- Noindex interplay --------------------------------------------------
    std::vector<Finding> checkNoindexStartURL(const std::vector<PageSnapshot>& pages,
                                              const URL& startURL) const;
    std::vector<Finding> checkNoindexBlockedByRobotsTxt(const std::vector<PageSnapshot>& pages,
                                                        const CrawlFacts& facts) const;
    std::vector<Finding>
    checkHreflangAlternateNoindex(const std::vector<PageSnapshot>& pages) const;
    std::vector<Finding> checkNoindexPageLinkedInternally(const std::vector<PageSnapshot>& pages,
                                                          const URL& startURL,
                                                          CrawlScope scope) const;

    // --- The link graph -----------------------------------------------------
    // The link graph group: builds the graph once and runs the four checks
    // below on it, on up to `width` threads; nothing without link-graph
    // heuristics. Given `kept`, the graph is left there afterwards, without
    // the pages.
    std::vector<Finding>
    checkLinkGraph(const std::vector<PageSnapshot>& pages, const URL& startURL, CrawlScope scope,
                   const CrawlFacts& facts, std::size_t width = 1,
                   std::optional<InternalLinkGraph::Unquoted>* kept = nullptr) const;
    std::vector<Finding> checkUnlinkedPages(const std::vector<PageSnapshot>& pages,
                                            const InternalLinkGraph& graph, const URL& startURL,
                                            CrawlScope scope, const CrawlFacts& facts) const;
    std::vector<Finding> checkInboundLinks(const std::vector<PageSnapshot>& pages,
                                           const InternalLinkGraph& graph,
                                           std::int64_t maxSingleLinkFollowedPages,
                                           const CrawlFacts& facts) const;
    // Source pages judged on up to `width` threads; the findings are the same at every width.
    std::vector<Finding> checkOutboundLinks(const InternalLinkGraph& graph, const URL& startURL,
                                            CrawlScope scope,
                                            const std::vector<PageSnapshot>& pages,
                                            std::size_t width = 1) const;
    std::vector<Finding> checkClickDepth(const std::vector<PageSnapshot>& pages,
                                         const InternalLinkGraph& graph, const URL& startURL,
                                         CrawlScope scope, const CrawlFacts& facts) const;

    // --- Shared by the duplicate, link and link graph checks -----------------
    // The 2xx HTML pages, in order, that neither the analysed nor the served
    // robots directives mark noindex.
    static std::vector<const PageSnapshot*>
    indexableHTMLPages(const std::vector<PageSnapshot>& pages);
    // " Anchor text: \"a\", (no text), \"c\" and 2 more."; empty without texts.
    static std::string anchorTextSuffix(const std::optional<std::vector<std::string>>& texts);
    // For each in-scope link target, the number of distinct 2xx HTML pages
    // linking to it (self links and e-mail protection links left out).
    static std::unordered_map<std::string, std::int64_t>
    linkingPageCounts(const std::vector<PageSnapshot>& pages, const URL& startURL,
                      CrawlScope scope);
    // The text parses as a URL that lies in the crawl.
    static bool isInScope(std::string_view url, const URL& startURL, CrawlScope scope);
    // The graph's source for the page's final URL is this page.
    static bool isGraphSource(const PageSnapshot& page, const InternalLinkGraph& graph);
    // The pages in ascending order of their URL, pages of one URL in input order.
    static std::vector<const PageSnapshot*> sortedByURL(const std::vector<PageSnapshot>& pages);
    // The entries of a sorted group of distinct texts other than the
    // excluded ones: the first `limit` of them and how many there are in
    // all, so that every finding of a large group copies only what it shows.
    struct OtherEntries {
        std::vector<std::string> first;
        std::int64_t count = 0;
    };
    static OtherEntries otherEntries(const std::vector<std::string_view>& sortedGroup,
                                     std::initializer_list<std::string_view> excluded,
                                     std::size_t limit);
};

} // namespace vantorel
