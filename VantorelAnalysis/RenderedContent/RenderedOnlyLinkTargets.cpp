/*
 * Finds pages that rendered documents link to but no served HTML does, working over a whole crawl
 * at once. linkIndex first groups the link sources by exact href text, then
 * checkRenderedOnlyLinkTargets looks up each page's URL in that index and reports those with
 * rendered linkers alone. The index must be complete before the first lookup, because any later
 * page may hold a served link. It stores views, so the pages have to outlive it.
 */
#include <VantorelAnalysis/RenderedContent/RenderedOnlyLinkTargets.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/StandardOrder.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

// The pages that link to one in-scope href, from their served HTML and from
// their rendered documents only. Views into the pages' own URLs.
struct Linkers {
    bool inScope = false;
    std::unordered_set<std::string_view> served;
    std::unordered_set<std::string_view> rendered;
};

// Every href is parsed and judged once, however many pages link to it.
using LinkIndex = std::unordered_map<std::string_view, Linkers>;

// Only successful HTML pages count as link sources, while the caller may report a page of any
// status as a target.
LinkIndex linkIndex(const std::vector<PageSnapshot>& pages, const URL& startURL, CrawlScope scope) {
    LinkIndex index;
    for (const auto& page : pages) {
        if (!page.isSuccess() || !page.isHTML())
            continue;
        for (const auto& link : page.links) {
            // A page's link to itself is no way to reach it from elsewhere.
            if (link.href == page.url || link.isEmailProtectionLink())
                continue;
            // An out-of-scope or unparsable href keeps its entry with inScope false, so repeats
            // are dropped without parsing again.
            auto [entry, added] = index.try_emplace(link.href);
            Linkers& linkers = entry->second;
            if (added) {
                const auto url = URL::parse(link.href);
                linkers.inScope = url && contains(scope, *url, startURL);
            }
            if (!linkers.inScope)
                continue;
            if (link.source == LinkSource::rendered)
                linkers.rendered.insert(page.url);
            else
                linkers.served.insert(page.url);
        }
    }
    return index;
}

} // namespace

std::vector<Finding> checkRenderedOnlyLinkTargets(const std::vector<PageSnapshot>& pages,
                                                  const URL& startURL, CrawlScope scope,
                                                  const CrawlFacts& facts,
                                                  const AnalyzerConfiguration& configuration) {
    std::vector<Finding> findings;
    if (std::ranges::none_of(pages, &PageSnapshot::wasRendered))
        return findings;

    std::unordered_set<std::string_view> sitemapURLs;
    for (const auto& sitemap : facts.sitemaps)
        sitemapURLs.insert(sitemap.urls.begin(), sitemap.urls.end());
    const std::string startKey =
        SiteURL::normalizedString(startURL).value_or(startURL.absoluteString());
    const LinkIndex index = linkIndex(pages, startURL, scope);

    for (const auto& page : pages) {
        // The start page and sitemap entries are known without a link, so they are not reported.
        if (page.url == startKey || sitemapURLs.contains(page.url))
            continue;
        const auto entry = index.find(page.url);
        // A target with one served and five rendered linkers is skipped; with none and five it is
        // reported. Out-of-scope entries have both sets empty and stop here too.
        if (entry == index.end() || !entry->second.served.empty() || entry->second.rendered.empty())
            continue;
        std::vector<std::string> linking(entry->second.rendered.begin(),
                                         entry->second.rendered.end());
        std::ranges::sort(linking); // byte order first, so equal standard keys keep one order
        Text::sortInStandardOrder(linking);
        // Built before the evidence below moves `linking` away.
        std::string detail = "Linked only from the rendered DOM of " +
                             Text::joinedWithRest(linking, configuration.maxExamples) + ".";
        findings.push_back(Finding::make(
            IssueCode::jsPageLinkedOnlyFromRenderedHTML, page.url, "", std::move(detail),
            EvidenceSource::rawVsRendered,
            FindingEvidence{{EvidenceItem::make(
                "linking_pages", "Pages linking here only after rendering", EvidenceRole::observed,
                EvidenceOrigin::renderedHTML, EvidenceValue::urlList(std::move(linking)))}}));
    }
    return findings;
}

} // namespace vantorel
