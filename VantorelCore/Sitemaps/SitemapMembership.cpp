#include <VantorelCore/Sitemaps/SitemapMembership.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

namespace {

// The facts already recorded for one listed URL, by name (final URL, else
// URL) and URL: a fact whose name or URL is among them stands for a file
// already counted.
class CountedFiles {
public:
    // Whether the fact is a file not yet counted; it is counted now.
    bool add(const SitemapFact& fact) {
        const std::string_view name = fact.finalURL ? *fact.finalURL : fact.url;
        if (m_names.contains(name) || m_names.contains(fact.url))
            return false;
        m_names.insert(name);
        m_names.insert(fact.url);
        return true;
    }

private:
    std::unordered_set<std::string_view> m_names;
};

} // namespace

SitemapMembership::SitemapMembership(const std::vector<SitemapFact>& sitemaps) {
    std::unordered_map<std::string_view, CountedFiles> counted;
    for (const SitemapFact& fact : sitemaps) {
        for (const std::string& listed : fact.urls) {
            if (counted[listed].add(fact))
                listing[listed].push_back(fact.url);
        }
    }
}

std::vector<std::string>
SitemapMembership::sitemapsListing(const std::vector<SitemapFact>& sitemaps,
                                   std::string_view listedURL) {
    CountedFiles counted;
    std::vector<std::string> result;
    for (const SitemapFact& fact : sitemaps) {
        if (std::find(fact.urls.begin(), fact.urls.end(), listedURL) != fact.urls.end() &&
            counted.add(fact))
            result.push_back(fact.url);
    }
    return result;
}

const std::vector<std::string>& SitemapMembership::sitemaps(std::string_view listedURL) const {
    static const std::vector<std::string> none;
    const auto found = listing.find(std::string(listedURL));
    return found == listing.end() ? none : found->second;
}

} // namespace vantorel
