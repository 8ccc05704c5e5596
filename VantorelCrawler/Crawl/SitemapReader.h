#pragma once

// The seam through which the sitemap fetch has a fetched body read: the
// format sniffing, decompression and XML, feed and text parsing belong to
// the sitemap parser, which implements this interface. The crawler only
// turns the result into a SitemapFact.

#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Sitemaps/SitemapHreflangEntry.h>
#include <VantorelCore/Support/Bytes.h>
#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorel {

class SitemapReader {
public:
    // The moment lastmod values are judged against.
    struct Reference {
        Date date;
        SitemapEntryFacts::ReferenceSource source = SitemapEntryFacts::ReferenceSource::crawlClock;
        bool operator==(const Reference&) const = default;
    };

    struct Read {
        // A supported sitemap: its format, the locations it lists (trimmed,
        // in order, capped) and how many it had in all.
        struct Document {
            SitemapFact::Format format = SitemapFact::Format::xmlURLSet;
            std::vector<std::string> locations;
            std::int64_t entryCount = 0;
            bool operator==(const Document&) const = default;
        };
        struct Malformed {
            std::string message;
            bool operator==(const Malformed&) const = default;
        };
        struct Unsupported {
            std::string kind;
            std::string detail;
            bool operator==(const Unsupported&) const = default;
        };
        struct TooLarge {
            bool operator==(const TooLarge&) const = default;
        };

        std::variant<Document, Malformed, Unsupported, TooLarge> content;
        bool compressed = false;
        std::int64_t byteCount = 0;
        std::optional<std::int64_t> uncompressedByteCount;
        std::optional<SitemapEntryFacts> entries;
        std::optional<std::string> declaredEncoding;
        std::vector<SitemapHreflangEntry> hreflang;
        std::int64_t hreflangEntryCount = 0;

        bool operator==(const Read&) const = default;
    };

    virtual ~SitemapReader() = default;

    // Pure and safe to call from any thread.
    virtual Read read(const Bytes& body, bool bodyTruncated, std::int64_t limit,
                      const std::optional<Reference>& reference) const = 0;
};

} // namespace vantorel
