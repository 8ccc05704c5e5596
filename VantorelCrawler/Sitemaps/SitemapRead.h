#pragma once

// What reading the body of one fetched sitemap gives: the records the
// crawler's reading seam (Crawl/SitemapReader.h) passes on, apart from the
// parser that makes them.

#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Sitemaps/SitemapHreflangEntry.h>
#include <VantorelCore/Support/Date.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorel::SitemapParser {

// The most locations a sitemap keeps (all of them are counted).
inline constexpr std::size_t maxLocations = 50000;

// The point in time against which lastmod values are judged.
struct Reference {
    Date date;
    SitemapEntryFacts::ReferenceSource source = SitemapEntryFacts::ReferenceSource::crawlClock;

    bool operator==(const Reference&) const = default;
};

// A supported sitemap: its locations, trimmed, in document order.
struct Document {
    SitemapFact::Format format = SitemapFact::Format::xmlURLSet;
    std::vector<std::string> locations; // at most maxLocations
    std::int64_t entryCount = 0;        // every location found

    bool operator==(const Document&) const = default;
};

// A supported format that cannot be read.
struct Malformed {
    std::string message;

    bool operator==(const Malformed&) const = default;
};

// Content of another kind: a short identifier and a description.
struct Unsupported {
    std::string kind;
    std::string detail;

    bool operator==(const Unsupported&) const = default;
};

// The body, or what it decompresses to, exceeds the size limit.
struct TooLarge {
    bool operator==(const TooLarge&) const = default;
};

using Content = std::variant<Document, Malformed, Unsupported, TooLarge>;

struct Read {
    Content content;
    // The body started with the gzip magic number, whatever became of it.
    bool compressed = false;
    // Bytes of the body as received.
    std::int64_t byteCount = 0;
    // Bytes the decompression produced; absent for plain bodies and for gzip
    // data the decoder rejected.
    std::optional<std::int64_t> uncompressedByteCount;
    std::optional<SitemapEntryFacts> entries;
    std::optional<std::string> declaredEncoding;
    std::vector<SitemapHreflangEntry> hreflang;
    std::int64_t hreflangEntryCount = 0;

    bool operator==(const Read&) const = default;
};

} // namespace vantorel::SitemapParser
