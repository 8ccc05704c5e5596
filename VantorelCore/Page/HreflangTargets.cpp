/*
 * Turns hreflang alternates into the URLs they lead to. targetURLs() passes each alternate through
 * resolvedTarget() and keeps the first sighting of each result that is not the page itself.
 */
#include <VantorelCore/Page/HreflangTargets.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCore/URL/URL.h>

#include <unordered_set>

namespace vantorel::HreflangValue {

std::optional<std::string> resolvedTarget(const HreflangAlternate& alternate,
                                          const PageSnapshot& page) {
    auto absolute = page.absoluteURL(alternate.href);
    if (!absolute)
        return std::nullopt;
    // Parsed only to check scheme and host; the string from absoluteURL() is what gets returned.
    const auto url = URL::parse(*absolute);
    if (!url)
        return std::nullopt;
    if (!SiteURL::isHTTPScheme(url->scheme()))
        return std::nullopt;
    if (!url->host() || url->host()->empty())
        return std::nullopt;
    if (CloudflareEmailProtection::isProtectedLinkURL(*url))
        return std::nullopt;
    return absolute;
}

std::vector<std::string> targetURLs(const PageSnapshot& page) {
    std::vector<std::string> targets;
    // The set detects duplicates, while the vector keeps the order.
    std::unordered_set<std::string> taken;
    const auto add = [&](const std::vector<HreflangAlternate>& alternates) {
        for (const auto& alternate : alternates) {
            auto target = resolvedTarget(alternate, page);
            if (!target || *target == page.url || *target == page.finalURL)
                continue;
            // insert() copies the string, so it is still whole when moved into the list.
            if (taken.insert(*target).second)
                targets.push_back(std::move(*target));
        }
    };
    add(page.hreflang);
    if (page.raw)
        add(page.raw->hreflang);
    return targets;
}

} // namespace vantorel::HreflangValue
