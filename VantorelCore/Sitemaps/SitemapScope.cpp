#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Sitemaps/SitemapScope.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URLParser.h>

namespace vantorel {

std::optional<SitemapScope::Parts> SitemapScope::Parts::parse(std::string_view url) {
    const auto components = URLParser::parse(url);
    if (!components || !components->scheme)
        return std::nullopt;
    if (!SiteURL::isHTTPScheme(*components->scheme))
        return std::nullopt;
    std::string scheme = Text::asciiLowercased(*components->scheme);
    if (!components->host || components->host->empty())
        return std::nullopt;
    const std::int64_t defaultPort = scheme == "https" ? 443 : 80;
    return Parts{
        .scheme = std::move(scheme),
        .host = Text::asciiLowercased(*components->host),
        .port = components->port ? std::int64_t{*components->port} : defaultPort,
        .path = components->percentEncodedPath.empty() ? "/" : components->percentEncodedPath,
    };
}

std::string SitemapScope::Parts::origin() const {
    std::string text = scheme + "://";
    if (host.find(':') != std::string::npos && !host.starts_with('['))
        text += "[" + host + "]";
    else
        text += host;
    const std::int64_t defaultPort = scheme == "https" ? 443 : 80;
    if (port != defaultPort)
        text += ":" + Text::integerText(port);
    return text;
}

std::optional<SitemapScope> SitemapScope::location(std::string_view sitemapURL) {
    const auto parts = Parts::parse(sitemapURL);
    if (!parts)
        return std::nullopt;
    const std::size_t slash = parts->path.rfind('/');
    return SitemapScope{
        .origin = parts->origin(),
        .pathPrefix = slash == std::string::npos ? "/" : parts->path.substr(0, slash + 1),
        .basis = Basis::location,
    };
}

std::optional<SitemapScope> SitemapScope::robotsTxt(std::string_view robotsURL) {
    const auto parts = Parts::parse(robotsURL);
    if (!parts)
        return std::nullopt;
    return SitemapScope{.origin = parts->origin(), .pathPrefix = "/", .basis = Basis::robotsTxt};
}

bool SitemapScope::contains(std::string_view url) const {
    const auto parts = Parts::parse(url);
    return parts && contains(*parts);
}

bool SitemapScope::contains(const Parts& url) const {
    return url.origin() == origin && url.path.starts_with(pathPrefix);
}

std::optional<SitemapScope::Violation> SitemapScope::violation(std::string_view url) const {
    const auto parts = Parts::parse(url);
    if (!parts)
        return Violation::notHTTP;
    // A scope made from text that is no http or https URL covers nothing.
    const auto own = Parts::parse(origin + pathPrefix);
    if (!own || parts->scheme != own->scheme)
        return Violation::scheme;
    if (parts->host != own->host)
        return Violation::host;
    if (parts->port != own->port)
        return Violation::port;
    if (!parts->path.starts_with(pathPrefix))
        return Violation::path;
    return std::nullopt;
}

} // namespace vantorel
