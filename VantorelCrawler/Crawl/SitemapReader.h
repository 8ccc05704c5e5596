#pragma once

// The seam through which the sitemap fetch has a fetched body read: the
// format sniffing, decompression and XML, feed and text parsing belong to
// the sitemap parser, which implements this interface. The crawler only
// turns the result into a SitemapFact.

#include <VantorelCore/Support/Bytes.h>
#include <VantorelCrawler/Sitemaps/SitemapRead.h>

#include <cstdint>
#include <optional>

namespace vantorel {

class SitemapReader {
public:
    // The moment lastmod values are judged against, and what the reading gives.
    using Reference = SitemapParser::Reference;
    using Read = SitemapParser::Read;

    virtual ~SitemapReader() = default;

    // Pure and safe to call from any thread.
    virtual Read read(const Bytes& body, bool bodyTruncated, std::int64_t limit,
                      const std::optional<Reference>& reference) const = 0;
};

} // namespace vantorel
