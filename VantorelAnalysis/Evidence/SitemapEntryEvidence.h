#pragma once

// The evidence of the sitemap entry findings: what a read sitemap says
// inside its entries (nested indexes, the declared encoding, relative
// locations, lastmod values, priority and changefreq) and the hreflang pairs
// a page and a sitemap give one URL. Each item list opens with the
// sitemap's URL; those that end with how the scan found the sitemap take
// those items from the caller. Pure functions; none fails.

#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel::SitemapEntryEvidence {

// One hreflang alternate as the comparison of page and sitemap sees it.
struct Pair {
    std::string key;    // the language lower-cased, a blank, the target
    std::string lang;   // as written
    std::string target; // the target URL
    std::string source; // "html" or "http_link_header"

    bool operator==(const Pair&) const = default;
};

// The other sitemap indexes that list this sitemap (by its URL or final
// URL), in crawl order, each once.
std::vector<std::string> parentIndexes(const SitemapFact& sitemap, const CrawlFacts& facts);

// The alternate's href as a normalised http or https URL with a host;
// nothing otherwise.
std::optional<std::string> sitemapAlternateTarget(const HreflangAlternate& alternate);

// {"loc", "lastmod"} per value.
std::vector<EvidenceRecord> lastmodRecords(const std::vector<SitemapEntryValue>& values);

// "reference_time" and "reference_source"; none without a reference time.
std::vector<EvidenceItem> referenceItems(const SitemapEntryFacts& entries);

// sitemapIndexNested.
std::vector<EvidenceItem> nestedIndexItems(const SitemapFact& sitemap,
                                           const std::vector<std::string>& parents);
// sitemapEncodingNotUTF8.
std::vector<EvidenceItem> encodingItems(const SitemapFact& sitemap, const std::string& declared,
                                        std::vector<EvidenceItem> discovery);
// sitemapRelativeURL.
std::vector<EvidenceItem> relativeLocItems(const SitemapFact& sitemap,
                                           const SitemapEntryFacts& entries,
                                           std::vector<EvidenceItem> discovery);
// sitemapLastmodInvalid.
std::vector<EvidenceItem> invalidLastmodItems(const SitemapFact& sitemap,
                                              const SitemapEntryFacts& entries,
                                              std::vector<EvidenceItem> discovery);
// sitemapLastmodFuture.
std::vector<EvidenceItem> futureLastmodItems(const SitemapFact& sitemap,
                                             const SitemapEntryFacts& entries,
                                             std::vector<EvidenceItem> discovery);
// sitemapLastmodUniform, for the pattern "generation_time" or "identical".
std::vector<EvidenceItem> uniformLastmodItems(const SitemapFact& sitemap,
                                              const SitemapEntryFacts& entries,
                                              const std::string& pattern,
                                              std::vector<EvidenceItem> discovery);
// sitemapPriorityChangefreq.
std::vector<EvidenceItem> priorityChangefreqItems(const SitemapFact& sitemap,
                                                  const SitemapEntryFacts& entries,
                                                  std::vector<EvidenceItem> discovery);

} // namespace vantorel::SitemapEntryEvidence
