#include <VantorelCore/HTTPFacts/ResourceOrigin.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel::ResourceOrigin {

std::optional<std::string> key(const URL& url) {
    if (!SiteURL::isHTTPScheme(url.scheme()))
        return std::nullopt;
    const auto scheme = Text::asciiLowercased(url.scheme());
    if (!url.host() || url.host()->empty())
        return std::nullopt;
    const auto port = url.port().value_or(scheme == "https" ? 443 : 80);
    return scheme + "://" + Text::lowercased(*url.host()) + ":" + std::to_string(port);
}

std::optional<std::string> key(std::string_view urlText) {
    const auto url = URL::parse(urlText);
    if (!url)
        return std::nullopt;
    return key(*url);
}

} // namespace vantorel::ResourceOrigin
