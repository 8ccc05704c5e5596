#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Crawl/CrawlURLs.h>

namespace vantorel {

URL originURL(const URL& url, std::string_view path) {
    const URLComponents& from = url.components();
    URLComponents root;
    if (from.scheme)
        root.scheme = Text::asciiLowercased(*from.scheme);
    if (from.host)
        root.host = Text::asciiLowercased(*from.host);
    root.hostIsIPv6Literal = from.hostIsIPv6Literal;
    root.port = from.port;
    root.percentEncodedPath = std::string(path);
    if (auto built = URL::fromComponents(std::move(root)))
        return *built;
    return url;
}

std::string originKey(const URL& url) {
    return originURL(url, "/").absoluteString();
}

std::string urlKey(const URL& url) {
    if (auto normalized = SiteURL::normalizedString(url))
        return *normalized;
    return url.withoutCredentials().absoluteString();
}

bool staysOnOrigin(const URL& candidate, const URL& origin) {
    if (!candidate.host() || candidate.host()->empty() || !origin.host() || origin.host()->empty())
        return false;
    if (Text::asciiLowercased(*candidate.host()) != Text::asciiLowercased(*origin.host()))
        return false;
    if (originKey(candidate) == originKey(origin))
        return true;
    const std::string originScheme = Text::asciiLowercased(origin.scheme());
    const std::string candidateScheme = Text::asciiLowercased(candidate.scheme());
    const bool originIsPlainHTTP =
        originScheme == "http" && (!origin.port() || origin.port() == 80);
    const bool candidateIsHTTPS =
        candidateScheme == "https" && (!candidate.port() || candidate.port() == 443);
    return originIsPlainHTTP && candidateIsHTTPS;
}

} // namespace vantorel
