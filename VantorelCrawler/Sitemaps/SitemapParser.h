#pragma once

// The sitemap reader: turns the body of one fetched sitemap into the list of
// locations it names, or the reason it cannot be used. The format is told
// from the content alone (never from the URL or the Content-Type): gzip or
// plain bodies holding an XML urlset or sitemap index, an RSS 2.0 or Atom
// feed, or a plain-text list of URLs. Pure functions, safe on any thread.

#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/SitemapHreflangEntry.h>
#include <VantorelCrawler/Sitemaps/SitemapRead.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel::SitemapParser {

// What only the XML path learns.
struct Extras {
    // Entry statistics of a urlset or sitemap index.
    std::optional<SitemapEntryFacts> entries;
    std::optional<std::string> declaredEncoding;
    std::vector<SitemapHreflangEntry> hreflang;
    std::int64_t hreflangEntryCount = 0;

    bool operator==(const Extras&) const = default;
};

// `bodyTruncated`: the transport cut the body short. `limit` bounds the body
// and its decompressed form. Never throws.
Read read(std::string_view body, bool bodyTruncated, std::int64_t limit,
          const std::optional<Reference>& reference);

// Content sniffing of a plain (already decompressed) body.
Content parseContent(std::string_view body, const std::optional<Reference>& reference,
                     Extras& extras);

// The plain-text path: one URL per line.
Content parseText(std::string_view body);

// No white space anywhere, parses as a URL, scheme http or https, a host.
bool isFullHTTPURL(std::string_view text);

// The encoding named in the XML declaration at the start of the data, as
// written and cut to 40 characters.
std::optional<std::string> declaredEncoding(std::string_view data);

// XML sitemaps and feeds (expat, no external entities).
Content parseXML(std::string_view data, const std::optional<Reference>& reference, Extras& extras);

// The last non-empty part of a qualified name between colons, lower-cased.
std::string localName(std::string_view qualifiedName);
// The part before the first colon when the name splits there into two
// non-empty parts.
std::optional<std::string> prefix(std::string_view qualifiedName);

} // namespace vantorel::SitemapParser
