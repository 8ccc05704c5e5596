// Sitemaps: which files are read (robots.txt's Sitemap lines, else
// "/sitemap.xml"; indexes breadth-first; each file once; at most maxSitemaps)
// and how one fetched file becomes a SitemapFact. Reading the body itself is
// the sitemap reader's work.

#include <VantorelCore/HTTPFacts/RetryAfter.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCrawler/Crawl/AlternateHref.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>
#include <VantorelCrawler/Crawl/Crawler.h>

#include <set>

namespace vantorel {

namespace {

constexpr std::int64_t sitemapRedirectLimit = 10;
constexpr std::int64_t sitemapBodyLimit = 52'428'800;
constexpr std::int64_t maxContentTypeCharacters = 200;

struct QueuedSitemap {
    URL url;
    SitemapFact::Source source;
};

std::vector<std::string> resolvedLocations(const std::vector<std::string>& locations,
                                           const URL& base) {
    std::vector<std::string> resolved;
    resolved.reserve(locations.size());
    for (const auto& location : locations) {
        if (auto url = SiteURL::resolve(location, base))
            resolved.push_back(url->absoluteString());
    }
    return resolved;
}

} // namespace

SitemapFact Crawler::fetchSitemap(const URL& url, SitemapFact::Source source,
                                  bool startHostIsPrivate, const FetchContext& context) const {
    const FollowOutcome followed = followRedirects(
        url,
        FollowOptions{
            .maxRedirects = std::min(configuration.maxRedirects, sitemapRedirectLimit),
            .maxBodyBytes = sitemapBodyLimit,
            .startHostIsPrivate = startHostIsPrivate,
            .readsAnyBody = true,
        },
        context);

    SitemapFact fact;
    fact.url = url.absoluteString();
    fact.source = source;
    if (!followed.response) {
        fact.error = followed.error;
        return fact;
    }
    const HTTPResponse& response = *followed.response;
    fact.statusCode = response.statusCode;
    if (response.statusCode < 200 || response.statusCode > 299) {
        fact.error = followed.error;
        return fact;
    }

    SitemapReader::Reference reference{.date = clock->now(),
                                       .source = SitemapEntryFacts::ReferenceSource::crawlClock};
    if (const auto date = response.header("date")) {
        if (const auto parsed = RetryAfter::parseHTTPDate(Text::trimSpacesAndTabs(*date)))
            reference = {.date = *parsed,
                         .source = SitemapEntryFacts::ReferenceSource::httpDateHeader};
    }

    if (const auto contentType = response.header("content-type"))
        fact.contentType = Text::graphemePrefix(*contentType, maxContentTypeCharacters);
    if (!followed.hops.empty())
        fact.finalURL = followed.finalURL;
    if (!sitemapReader)
        return fact;

    const SitemapReader::Read read =
        sitemapReader->read(response.body, response.bodyTruncated, sitemapBodyLimit, reference);
    fact.compressed = read.compressed;
    fact.byteCount = read.byteCount;
    fact.uncompressedByteCount = read.uncompressedByteCount;
    std::visit(Overloaded{
                   [&](const SitemapParser::Document& document) {
                       fact.format = document.format;
                       fact.entryCount = document.entryCount;
                       // Against the requested URL, also after a redirect.
                       auto locations = resolvedLocations(document.locations, url);
                       if (document.format == SitemapFact::Format::xmlSitemapIndex)
                           fact.childSitemaps = std::move(locations);
                       else
                           fact.urls = std::move(locations);
                       fact.entries = read.entries;
                       fact.declaredEncoding = read.declaredEncoding;
                       if (read.hreflangEntryCount >= 1) {
                           fact.hreflangEntryCount = read.hreflangEntryCount;
                           std::vector<SitemapHreflangEntry> entries;
                           for (const auto& entry : read.hreflang) {
                               const auto entryURL = SiteURL::resolve(entry.url, url);
                               if (!entryURL)
                                   continue;
                               SitemapHreflangEntry normalized{.url = entryURL->absoluteString(),
                                                               .alternates = {},
                                                               .alternatesTruncated =
                                                                   entry.alternatesTruncated};
                               for (const auto& alternate : entry.alternates) {
                                   HreflangAlternate written = alternate;
                                   written.source.reset();
                                   if (auto kept = normalizedAlternate(std::move(written), url))
                                       normalized.alternates.push_back(std::move(*kept));
                               }
                               entries.push_back(std::move(normalized));
                           }
                           fact.hreflang = std::move(entries);
                       }
                   },
                   [&](const SitemapParser::Malformed& malformed) {
                       fact.failure = SitemapFact::Failure::malformed;
                       fact.error = malformed.message;
                   },
                   [&](const SitemapParser::Unsupported& unsupported) {
                       fact.failure = SitemapFact::Failure::unsupportedFormat;
                       fact.error = "Not a supported sitemap format: " + unsupported.detail + ".";
                       fact.detectedFormat = unsupported.kind;
                       fact.formatDetail = unsupported.detail;
                   },
                   [&](const SitemapParser::TooLarge&) {
                       fact.failure = SitemapFact::Failure::tooLarge;
                       fact.error = "Larger than the 50 MB sitemap limit.";
                   },
               },
               read.content);
    return fact;
}

Crawler::SitemapPhase Crawler::fetchSitemaps(const URL& startURL,
                                             const std::vector<std::string>& listed,
                                             bool startHostIsPrivate,
                                             const FetchContext& context) const {
    auto qualifies = [&](const URL& url) {
        if (!contains(CrawlScope::subdomains, url, startURL))
            return false;
        return startHostIsPrivate || !SiteURL::isPrivateOrLocalHost(url.host().value_or(""));
    };

    std::vector<QueuedSitemap> queue;
    for (const auto& line : listed) {
        auto url = SiteURL::resolve(line, startURL);
        if (url && qualifies(*url))
            queue.push_back({std::move(*url), SitemapFact::Source::robotsTxt});
    }
    if (queue.empty())
        queue.push_back(
            {originURL(startURL, "/sitemap.xml"), SitemapFact::Source::defaultLocation});

    SitemapPhase phase;
    std::set<std::string> fetched;
    std::size_t readPosition = 0;
    while (readPosition < queue.size()) {
        if (static_cast<std::int64_t>(phase.facts.size()) >= configuration.maxSitemaps ||
            context.stop.stop_requested())
            break;
        const QueuedSitemap entry = queue[readPosition++];
        if (!fetched.insert(entry.url.absoluteString()).second)
            continue;
        SitemapFact fact = fetchSitemap(entry.url, entry.source, startHostIsPrivate, context);
        for (const auto& child : fact.childSitemaps) {
            // Index entries are taken as written, never resolved.
            auto url = URL::parse(child);
            if (url && qualifies(*url))
                queue.push_back({std::move(*url), SitemapFact::Source::sitemapIndex});
        }
        phase.facts.push_back(std::move(fact));
    }

    if (context.stop.stop_requested()) {
        phase.unreadCount = static_cast<std::int64_t>(queue.size() - readPosition);
        return phase;
    }
    for (; readPosition < queue.size(); ++readPosition) {
        const QueuedSitemap& entry = queue[readPosition];
        if (!fetched.insert(entry.url.absoluteString()).second)
            continue;
        ++phase.unreadCount;
        if (static_cast<std::int64_t>(phase.unread.size()) < SitemapReference::maxListed)
            phase.unread.push_back({.url = entry.url.absoluteString(), .source = entry.source});
    }
    return phase;
}

} // namespace vantorel
