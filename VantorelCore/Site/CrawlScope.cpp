#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

namespace {

// Percent-decoded and lower-cased, one leading "www." removed; nothing for
// a URL without a host.
std::optional<std::string> scopeHost(const URL& url) {
    auto host = url.decodedHost();
    if (!host || host->empty())
        return std::nullopt;
    std::string lowered = Text::lowercased(*host);
    if (lowered.starts_with("www."))
        lowered.erase(0, 4);
    return lowered;
}

// Percent-decoded, without its trailing "/"; the root and the empty path are "/".
std::string scopePath(const URL& url) {
    std::string path = url.decodedPath();
    if (path.empty())
        return "/";
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool contains(CrawlScope scope, const URL& url, const URL& start) {
    const auto startHost = scopeHost(start);
    const auto host = scopeHost(url);
    if (!startHost || !host)
        return false;
    if (!SiteURL::isHTTPScheme(url.scheme()))
        return false;
    if (SiteURL::effectivePort(url) != SiteURL::effectivePort(start))
        return false;
    switch (scope) {
    case CrawlScope::host:
        return *host == *startHost;
    case CrawlScope::subdomains:
        return *host == *startHost ||
               (host->size() > startHost->size() && host->ends_with(*startHost) &&
                (*host)[host->size() - startHost->size() - 1] == '.');
    case CrawlScope::path: {
        if (*host != *startHost)
            return false;
        const std::string prefix = pathPrefix(scope, start);
        const std::string path = scopePath(url);
        return path.starts_with(prefix) || path + "/" == prefix;
    }
    }
    return false;
}

std::string pathPrefix(CrawlScope scope, const URL& start) {
    if (scope != CrawlScope::path)
        return "/";
    return SiteURL::directoryPrefix(scopePath(start));
}

} // namespace vantorel
