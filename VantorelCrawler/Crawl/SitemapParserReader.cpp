#include <VantorelCrawler/Crawl/SitemapParserReader.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>

namespace vantorel {

SitemapReader::Read SitemapParserReader::read(const Bytes& body, bool bodyTruncated,
                                              std::int64_t limit,
                                              const std::optional<Reference>& reference) const {
    return SitemapParser::read(body, bodyTruncated, limit, reference);
}

} // namespace vantorel
