/*
 * Decides whether a URL may be opened: it must parse, carry an HTTP scheme and name a non-empty
 * host.
 */
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/URL/URLParser.h>
#include <VantorelModel/Screens/UrlOpener.h>

namespace vantorel {

bool UrlOpener::isOpenable(std::string_view url) {
    const auto components = URLParser::parse(url);
    return components && components->scheme && SiteURL::isHTTPScheme(*components->scheme) &&
           components->host && !components->host->empty();
}

} // namespace vantorel
