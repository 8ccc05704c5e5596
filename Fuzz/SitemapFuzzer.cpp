// libFuzzer target for the sitemap reader: any body (gzip or plain; XML
// urlset, sitemap index, RSS or Atom feed, or a text list) within a byte
// limit, read as complete or as cut short by the transport. The reader never
// throws, keeps to its limit and its list caps, and reports only full http
// and https locations for a text list.
//
// The first byte picks the limit and whether the body was cut; the rest is
// the body.

#include <VantorelCrawler/Sitemaps/SitemapParser.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

constexpr std::array<std::int64_t, 4> limits{52428800, 64, 4096, 65536};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantorel;
    if (size == 0)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::int64_t limit = limits[data[0] % limits.size()];
    const bool truncated = data[0] & 0x80;
    const SitemapParser::Reference reference{Date{}, {}};

    const auto read = SitemapParser::read(body, truncated, limit, reference);
    check(read.byteCount == static_cast<std::int64_t>(body.size()));
    if (const auto* document = std::get_if<SitemapParser::Document>(&read.content)) {
        check(document->locations.size() <= SitemapParser::maxLocations);
        check(static_cast<std::int64_t>(document->locations.size()) <= document->entryCount);
        for (const auto& location : document->locations)
            check(!location.empty());
    }
    if (read.uncompressedByteCount)
        check(read.compressed && *read.uncompressedByteCount <= limit);
    const auto text = SitemapParser::parseText(body);
    if (const auto* document = std::get_if<SitemapParser::Document>(&text)) {
        for (const auto& location : document->locations)
            check(SitemapParser::isFullHTTPURL(location));
    }
    return 0;
}
