#pragma once

// The crawler's sitemap reader: the sitemap fetch hands its bodies to the
// sitemap parser through this implementation of its reading seam.

#include <VantorelCrawler/Crawl/SitemapReader.h>

namespace vantorel {

class SitemapParserReader final : public SitemapReader {
public:
    Read read(const Bytes& body, bool bodyTruncated, std::int64_t limit,
              const std::optional<Reference>& reference) const override;
};

} // namespace vantorel
