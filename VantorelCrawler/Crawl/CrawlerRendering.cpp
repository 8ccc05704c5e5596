// The rendered half of the page fetch: the served HTML is rendered (never
// fetched again), the rendered document is capped and extracted, its lists
// are merged with the served ones entry by entry, and the served values stay
// beside them in the snapshot's raw record. A failed rendering leaves a page
// of served values with its render error.

#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Crawl/ExtractedFacts.h>
#include <VantorelCrawler/Crawl/ServedPage.h>
#include <VantorelCrawler/Render/HTMLRenderFailure.h>

#include <unordered_set>

namespace vantorel {

namespace {

constexpr std::size_t maxRenderResources = 200;

} // namespace

std::vector<PageSnapshot::Link> Crawler::mergeLinks(const std::vector<PageSnapshot::Link>& served,
                                                    const std::vector<PageSnapshot::Link>& rendered,
                                                    std::int64_t limit,
                                                    std::set<Truncation>& truncated) {
    std::unordered_set<std::string> servedHrefs;
    for (const auto& link : served)
        servedHrefs.insert(link.href);
    std::unordered_set<std::string> renderedHrefs;
    for (const auto& link : rendered)
        renderedHrefs.insert(link.href);

    std::vector<PageSnapshot::Link> merged;
    merged.reserve(rendered.size());
    for (const auto& link : rendered) {
        PageSnapshot::Link entry = link;
        entry.source = servedHrefs.contains(link.href) ? LinkSource::both : LinkSource::rendered;
        merged.push_back(std::move(entry));
    }
    std::unordered_set<std::string> added;
    for (const auto& link : served) {
        if (renderedHrefs.contains(link.href) || !added.insert(link.href).second)
            continue;
        if (static_cast<std::int64_t>(merged.size()) >= limit) {
            truncated.insert(Truncation::links);
            break;
        }
        PageSnapshot::Link entry = link;
        entry.source = LinkSource::raw;
        merged.push_back(std::move(entry));
    }
    // Kept with the page for the rest of the scan.
    merged.shrink_to_fit();
    return merged;
}

std::vector<RenderResource> Crawler::renderResources(const std::vector<RenderResource>& resources) {
    std::vector<RenderResource> kept;
    std::unordered_set<std::string> seen;
    for (const auto& resource : resources) {
        if (kept.size() >= maxRenderResources)
            break;
        const std::optional<URL> url = URL::parse(resource.url);
        if (!url)
            continue;
        if (!SiteURL::isHTTPScheme(url->scheme()))
            continue;
        std::string key = SiteURL::normalizedString(*url).value_or(resource.url);
        if (!seen.insert(key).second)
            continue;
        kept.push_back(RenderResource{.url = std::move(key), .kind = resource.kind});
    }
    return kept;
}

PageOutcome Crawler::finishRenderedPage(ServedPage served, const FetchContext& context) const {
    std::optional<RenderedDocument> document;
    std::optional<std::string> failure;
    try {
        document = renderer->renderDocument(served.servedHTML, served.finalURL, context.stop);
    } catch (const HTMLRenderFailure& error) {
        failure = error.message();
    } catch (...) {
        failure = renderFailedText;
    }
    if (context.stop.stop_requested())
        return PageOutcome::cancelled();
    if (!document) {
        const std::string renderError = *failure;
        PageOutcome outcome = finishServedPage(std::move(served));
        std::get<PageOutcome::Page>(outcome.value).snapshot.renderError = renderError;
        return outcome;
    }

    const HTMLExtractor::Limits& limits = configuration.extractionLimits;
    std::string& html = document->html;
    const auto bodyLimit =
        static_cast<std::size_t>(std::max<std::int64_t>(configuration.maxBodyBytes, 0));
    if (html.size() > bodyLimit) {
        // Cut on a character boundary, so the text stays within the cap.
        html = Text::cutToUTF8Bytes(html, bodyLimit);
        served.truncated.insert(Truncation::body);
    }
    HTMLExtractor::Limits renderedLimits = limits;
    renderedLimits.structuredDataVisibility = false;
    HTMLExtractor::Extract rendered = HTMLExtractor::extract(html, served.finalURL, renderedLimits);
    served.truncated.insert(rendered.truncated.begin(), rendered.truncated.end());

    PageSnapshot& snapshot = served.snapshot;
    HTMLExtractor::Extract& raw = served.extract;

    snapshot.links = mergeLinks(raw.links, rendered.links, limits.links, served.truncated);
    snapshot.resourceReferences =
        ResourceReference::merge(raw.resources, rendered.resources, raw.upgradesInsecureRequests);
    std::vector<NavigationElement> navigation =
        NavigationElement::merge(raw.navigation, rendered.navigation);
    const auto navigationLimit =
        static_cast<std::size_t>(std::max<std::int64_t>(limits.navigation, 0));
    if (navigation.size() > navigationLimit) {
        navigation.resize(navigationLimit);
        served.truncated.insert(Truncation::navigationElements);
    }
    snapshot.navigationElements = std::move(navigation);
    snapshot.httpSubresources = HTTPSubresource::merge(
        raw.httpSubresources, rendered.httpSubresources, raw.upgradesInsecureRequests);

    PageSnapshot::RawHTML servedHTML;
    servedHTML.linkCount = static_cast<std::int64_t>(raw.links.size());
    takeExtractedFacts(servedHTML, raw, served.headerAlternates);
    snapshot.raw = std::move(servedHTML);

    if (document->navigatedTo) {
        const std::optional<std::string> navigated =
            SiteURL::normalizedString(*document->navigatedTo);
        if (navigated && *navigated != snapshot.finalURL)
            snapshot.renderedURL = navigated;
    }
    if (document->resources)
        snapshot.renderResources = renderResources(*document->resources);

    takeExtractedFacts(snapshot, rendered, served.headerAlternates);

    snapshot.pageHygiene = PageHygieneFacts{
        .relPagination = takePagination(rendered, served.headerPagination),
        .loadMoreControls = LoadMoreControl::merge(raw.loadMoreControls, rendered.loadMoreControls),
        .httpFrames = FrameReference::merge(raw.httpFrames, rendered.httpFrames,
                                            raw.upgradesInsecureRequests),
    };

    PageTypeFacts pageTypeFacts = std::move(rendered.pageTypeFacts);
    pageTypeFacts.recordJSONLDTypes(snapshot.jsonLD);
    // A rendered page's structured-data visibility is not judged.
    pageTypeFacts.visibility.reset();
    snapshot.pageTypeFacts = std::move(pageTypeFacts);

    if (served.headerAlternatesCut)
        served.truncated.insert(Truncation::hreflang);
    if (!served.truncated.empty())
        snapshot.truncated =
            std::vector<Truncation>(served.truncated.begin(), served.truncated.end());
    return PageOutcome::page(std::move(snapshot));
}

} // namespace vantorel
