#include <VantorelCore/Sitemaps/SitemapMembership.h>

#include <unordered_set>

namespace vantorel {

SitemapMembership::SitemapMembership(const std::vector<SitemapFact>& sitemaps) {
    // Per listed URL, the names (final URL, else URL) and URLs of the facts
    // already recorded for it: a fact whose name or URL is among them stands
    // for a file already counted.
    std::unordered_map<std::string_view, std::unordered_set<std::string_view>> seen;
    for (const SitemapFact& fact : sitemaps) {
        const std::string_view name = fact.finalURL ? *fact.finalURL : fact.url;
        for (const std::string& listed : fact.urls) {
            auto& names = seen[listed];
            if (names.contains(name) || names.contains(fact.url))
                continue;
            names.insert(name);
            names.insert(fact.url);
            listing[listed].push_back(fact.url);
        }
    }
}

const std::vector<std::string>& SitemapMembership::sitemaps(std::string_view listedURL) const {
    static const std::vector<std::string> none;
    const auto found = listing.find(std::string(listedURL));
    return found == listing.end() ? none : found->second;
}

} // namespace vantorel
