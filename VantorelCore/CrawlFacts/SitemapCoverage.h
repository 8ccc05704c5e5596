#pragma once

// The sitemap scopes of one crawl: which scopes apply to each sitemap (its
// own directory, its final address's directory, and the origins of the
// robots.txt files that declare it or an index above it), whether a sitemap
// may list a page, which listed URLs lie outside every scope, and which read
// or unread sitemaps cover a page. Built once; queries only read.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Sitemaps/SitemapScope.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct SitemapCoverage {
    // A listed URL outside every scope of its sitemap, and on what ground.
    struct ListedViolation {
        std::string url; // as listed
        SitemapScope::Violation violation = SitemapScope::Violation::path;

        bool operator==(const ListedViolation&) const = default;
    };

    CrawlFacts facts;
    // The robots.txt scopes of each sitemap, handed down through indexes too,
    // keyed by SitemapFact::url or SitemapReference::url exactly as stored.
    std::map<std::string, std::set<SitemapScope>> anchors;
    // SitemapFact::finalURL by SitemapFact::url.
    std::map<std::string, std::string> finalURLs;

    explicit SitemapCoverage(CrawlFacts facts);

    // Location scopes of the address and its final address, then the
    // robots.txt scopes not already covered by a whole-origin scope.
    std::vector<SitemapScope> scopes(std::string_view sitemapURL) const;
    bool sitemapMayList(std::string_view sitemapURL, std::string_view pageURL) const;
    // Each listed URL outside every scope once, in listing order.
    std::vector<ListedViolation> violations(const SitemapFact& sitemap) const;
    // Sitemap facts read as page lists that may list the page, in stored order.
    std::vector<const SitemapFact*> readSitemaps(std::string_view pageURL) const;
    // Sitemaps not fully read that may list the page: facts first, then
    // unread references; not de-duplicated.
    std::vector<std::string> unreadSitemaps(std::string_view pageURL) const;
    // More unread sitemaps were discovered than the crawl facts list.
    bool unreadSitemapsOmitted() const;
};

} // namespace vantorel
