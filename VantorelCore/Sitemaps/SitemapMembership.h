#pragma once

// Which sitemaps list a page: for every URL some sitemap lists (exactly as
// listed), the addresses of the sitemaps that list it, each file once even
// when it was fetched under two addresses.

#include <VantorelCore/Sitemaps/SitemapFact.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantorel {

struct SitemapMembership {
    // Listed URL → the SitemapFact::url of every fact that lists it, in fact order.
    std::unordered_map<std::string, std::vector<std::string>> listing;

    SitemapMembership() = default;
    explicit SitemapMembership(const std::vector<SitemapFact>& sitemaps);

    // Exactly that text, no normalisation; empty when no sitemap lists it.
    const std::vector<std::string>& sitemaps(std::string_view listedURL) const;
    // What sitemaps(listedURL) of the membership of these facts gives,
    // without building it: for a reader that asks about one URL.
    static std::vector<std::string> sitemapsListing(const std::vector<SitemapFact>& sitemaps,
                                                    std::string_view listedURL);

    bool operator==(const SitemapMembership&) const = default;
};

} // namespace vantorel
