// The per-URL path: the robots.txt verdict, then the page fetch, which turns
// one answer into a page snapshot. Answers that are not HTML documents keep
// their header facts only; HTML documents are extracted and, when rendering
// is configured, handed to the rendered half (CrawlerRendering.cpp).

#include <VantorelCore/HTTPFacts/BodyDecoding.h>
#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/PageFacts/LinkHeader.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCrawler/Crawl/AlternateHref.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>
#include <VantorelCrawler/Crawl/ExtractedFacts.h>
#include <VantorelCrawler/Crawl/ServedPage.h>
#include <VantorelCrawler/HTML/CredentialRemoval.h>
#include <VantorelCrawler/HTML/TextEncoding.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace vantorel {

namespace {

struct PaginationRelation {
    std::string_view searched;
    std::string_view recorded;
};

constexpr PaginationRelation linkHeaderPagination[] = {
    {"next", "next"},
    {"prev", "prev"},
    {"previous", "prev"},
};

constexpr std::int64_t markupScanThreshold = 2'000'000;
constexpr std::int64_t maxRecordedHrefCharacters = 300;

bool isHTMLMediaType(const std::optional<std::string>& mediaType) {
    return mediaType == "text/html" || mediaType == "application/xhtml+xml";
}

std::vector<RelPaginationLink> linkHeaderPaginationLinks(std::string_view linkValue,
                                                         const std::optional<URL>& finalURL) {
    std::vector<RelPaginationLink> links;
    for (const auto& relation : linkHeaderPagination) {
        for (const std::string& target : LinkHeader::targets(relation.searched, linkValue)) {
            if (static_cast<std::int64_t>(links.size()) >= RelPaginationLink::maxPerPage)
                continue;
            std::optional<URL> resolved;
            if (finalURL)
                resolved = SiteURL::resolve(target, *finalURL);
            RelPaginationLink link{
                .rel = std::string(relation.recorded),
                .href = resolved ? resolved->absoluteString()
                                 : Text::graphemePrefix(RedirectStop::redactedLocation(target),
                                                        maxRecordedHrefCharacters),
                .place = RelPaginationLink::Place::httpLinkHeader,
            };
            if (std::find(links.begin(), links.end(), link) == links.end())
                links.push_back(std::move(link));
        }
    }
    return links;
}

} // namespace

PageOutcome Crawler::visit(const URL& url, RobotsCache& robotsCache, bool startHostIsPrivate,
                           const FetchContext& context) const {
    if (configuration.respectRobotsTxt) {
        const URL origin = originURL(url, "/");
        const RobotsCache::Result robots = robotsCache.robotsTxt(
            origin.absoluteString(), robotsFetch(origin, startHostIsPrivate, context));
        if (!robots.rules || !robots.rules->isAllowed(url, configuration.robotsProductToken))
            return PageOutcome::blocked(urlKey(url));
    }
    return fetchPage(url, startHostIsPrivate, std::nullopt, false, context);
}

PageOutcome Crawler::inspectPage(const URL& givenURL, const FetchContext& context) const {
    const URL url = givenURL.withoutCredentials();
    FetchContext inspection = context;
    if (!inspection.rateLimiter)
        inspection.rateLimiter = std::make_shared<RateLimiter>(configuration.rateLimit);
    RobotsCache robotsCache;
    const bool startHostIsPrivate = SiteURL::isPrivateOrLocalHost(url.host().value_or(""));
    PageOutcome outcome = visit(url, robotsCache, startHostIsPrivate, inspection);
    if (!std::holds_alternative<PageOutcome::Blocked>(outcome.value))
        return outcome;
    // A host that gave no HTTP answer to robots.txt is down, not forbidding:
    // the URL reports that failure as a fetch without a response does. A
    // robots.txt answering 429 or 5xx still blocks.
    const auto robots = robotsCache.cached(originURL(url, "/").absoluteString());
    if (!robots || robots->fact.outcome != RobotsTxtFact::Outcome::unreachable ||
        robots->fact.statusCode != 0 || robots->fact.redirects)
        return outcome;
    PageSnapshot snapshot{.url = urlKey(url), .finalURL = urlKey(url)};
    snapshot.fetchError = robots->fact.fetchError.value_or(noResponseText);
    snapshot.transportFailure = robots->fact.transportFailure;
    return PageOutcome::page(std::move(snapshot));
}

PageOutcome Crawler::fetchPage(const URL& url, bool startHostIsPrivate,
                               const std::optional<URL>& origin, bool includesClientErrorPages,
                               const FetchContext& context) const {
    FollowOutcome followed =
        followRedirects(url,
                        FollowOptions{
                            .maxRedirects = configuration.maxRedirects,
                            .maxBodyBytes = configuration.maxBodyBytes,
                            .startHostIsPrivate = startHostIsPrivate,
                            .origin = origin,
                            .acceptEncoding = std::string(ResponseFacts::acceptEncodingSent),
                        },
                        context);
    if (followed.cancelled)
        return PageOutcome::cancelled();

    PageSnapshot snapshot{
        .url = urlKey(url),
        .finalURL = followed.finalURL,
        .redirects = followed.hops,
    };
    snapshot.rateLimitRetries = followed.rateLimitRetries;
    snapshot.redirectStop = followed.stop;
    if (!followed.response) {
        snapshot.fetchError = followed.error ? *followed.error : std::string(noResponseText);
        snapshot.transportFailure = followed.failure;
        return PageOutcome::page(std::move(snapshot));
    }

    HTTPResponse& response = *followed.response;
    snapshot.statusCode = response.statusCode;
    if (response.statusCode == 429 || (response.statusCode >= 500 && response.statusCode <= 599))
        snapshot.retryAfter = response.header("retry-after");
    snapshot.fetchError = followed.error;
    snapshot.contentType = response.mediaType();
    if (auto robotsTag = response.header("x-robots-tag"))
        snapshot.robotsHeaders = {std::move(*robotsTag)};
    snapshot.contentSignalHeader = CapturedHeader::capturing(response.header("content-signal"));
    snapshot.responseFacts = responseFacts(response, configuration.maxBodyBytes);

    const std::optional<URL> finalURL = URL::parse(followed.finalURL);
    ServedPage served{.snapshot = {}, .servedHTML = {}, .finalURL = finalURL.value_or(url)};
    if (const auto linkValue = response.header("link")) {
        served.headerPagination = linkHeaderPaginationLinks(*linkValue, finalURL);
        std::vector<std::string> canonicals = LinkHeader::targets("canonical", *linkValue);
        // Kept as written, like the canonical hrefs of the markup, but never
        // with a user name or password.
        for (std::string& canonical : canonicals)
            canonical = HTMLExtractor::removingCredentials(canonical);
        if (!canonicals.empty())
            snapshot.canonicalHeaders = std::move(canonicals);
        std::vector<LinkHeader::Alternate> alternates = LinkHeader::hreflangAlternates(*linkValue);
        const auto limit = static_cast<std::size_t>(
            std::max<std::int64_t>(configuration.extractionLimits.hreflang, 0));
        if (alternates.size() > limit) {
            alternates.resize(limit);
            served.headerAlternatesCut = true;
        }
        for (auto& alternate : alternates) {
            auto normalized = normalizedAlternate(
                HreflangAlternate{.lang = std::move(alternate.hreflang),
                                  .href = std::move(alternate.href),
                                  .writtenHref = std::nullopt,
                                  .source = HreflangAlternate::Source::httpLinkHeader},
                finalURL);
            if (normalized)
                served.headerAlternates.push_back(std::move(*normalized));
        }
    }

    const bool documentStatus = (response.statusCode >= 200 && response.statusCode <= 299) ||
                                (includesClientErrorPages && response.statusCode >= 400 &&
                                 response.statusCode <= 499 && response.statusCode != 429);
    if (!documentStatus || !isHTMLMediaType(snapshot.contentType) || !finalURL)
        return PageOutcome::page(std::move(snapshot));

    served.servedHTML = HTMLExtractor::decodeText(response.body, response.header("content-type"));
    if (const auto total = snapshot.responseFacts->totalBytes();
        total && total->bytes > markupScanThreshold)
        snapshot.responseFacts->markup = markupPositions(response.body);

    served.extract =
        HTMLExtractor::extract(served.servedHTML, *finalURL, configuration.extractionLimits);
    const auto policy = response.header("content-security-policy");
    if (policy && upgradeInsecureRequestsInHeader(*policy))
        snapshot.upgradeInsecureRequests = UpgradeInsecureRequests::httpHeader;
    else if (served.extract.upgradesInsecureRequests)
        snapshot.upgradeInsecureRequests = UpgradeInsecureRequests::meta;

    served.truncated.insert(served.extract.truncated.begin(), served.extract.truncated.end());
    if (response.bodyTruncated)
        served.truncated.insert(Truncation::body);
    served.snapshot = std::move(snapshot);

    if (configuration.renderJavaScript && renderer)
        return finishRenderedPage(std::move(served), context);
    return finishServedPage(std::move(served));
}

PageOutcome Crawler::finishServedPage(ServedPage served) const {
    PageSnapshot& snapshot = served.snapshot;
    HTMLExtractor::Extract& extract = served.extract;
    if (served.headerAlternatesCut)
        served.truncated.insert(Truncation::hreflang);
    if (!served.truncated.empty())
        snapshot.truncated =
            std::vector<Truncation>(served.truncated.begin(), served.truncated.end());

    takeExtractedFacts(snapshot, extract, served.headerAlternates);
    snapshot.links = std::move(extract.links);
    snapshot.navigationElements = std::move(extract.navigation);
    snapshot.httpSubresources = std::move(extract.httpSubresources);
    snapshot.resourceReferences = std::move(extract.resources);

    PageTypeFacts pageTypeFacts = std::move(extract.pageTypeFacts);
    pageTypeFacts.recordJSONLDTypes(snapshot.jsonLD);
    // Visibility judged on a cut body would be a guess.
    if (served.truncated.contains(Truncation::body))
        pageTypeFacts.visibility.reset();
    snapshot.pageTypeFacts = std::move(pageTypeFacts);

    snapshot.pageHygiene =
        PageHygieneFacts{.relPagination = takePagination(extract, served.headerPagination),
                         .loadMoreControls = std::move(extract.loadMoreControls),
                         .httpFrames = std::move(extract.httpFrames)};
    return PageOutcome::page(std::move(snapshot));
}

ResponseFacts Crawler::responseFacts(const HTTPResponse& response, std::int64_t bodyReadLimit) {
    const std::optional<std::string> contentEncoding = response.header("content-encoding");
    std::vector<std::string> codings = contentCodings(contentEncoding);
    std::erase(codings, "identity");
    const std::optional<std::string> lengthValue = response.header("content-length");
    return ResponseFacts(static_cast<std::int64_t>(response.body.size()), bodyReadLimit,
                         response.bodyTruncated, isReadableMediaType(response.mediaType()),
                         response.headerBytes, response.requestAcceptEncoding, contentEncoding,
                         judgeBodyDecoding(codings, response.body), std::nullopt,
                         lengthValue ? contentLength(*lengthValue) : std::nullopt);
}

std::optional<std::int64_t> Crawler::contentLength(std::string_view value) {
    const std::string_view trimmed = Text::trimWhitespaceAndNewlines(value);
    if (trimmed.empty() || trimmed.size() > 18)
        return std::nullopt;
    if (std::any_of(trimmed.begin(), trimmed.end(),
                    [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
        return std::nullopt;
    std::string_view digits = trimmed;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t number = 0;
    // At most 18 digits: always fits.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return negative ? -number : number;
}

} // namespace vantorel
