#include <VantorelCore/Support/Overloaded.h>
#include <VantorelCrawler/Sitemaps/SitemapParser.h>
#include <VantorelCrawler/Sitemaps/SitemapParserReader.h>

namespace vantorel {

namespace {
using ReadContent = decltype(SitemapReader::Read::content);
} // namespace

SitemapReader::Read SitemapParserReader::read(const Bytes& body, bool bodyTruncated,
                                              std::int64_t limit,
                                              const std::optional<Reference>& reference) const {
    std::optional<SitemapParser::Reference> parserReference;
    if (reference)
        parserReference = SitemapParser::Reference{reference->date, reference->source};
    auto parsed = SitemapParser::read(body, bodyTruncated, limit, parserReference);

    Read result{
        std::visit(Overloaded{
                       [](SitemapParser::Document& document) -> ReadContent {
                           return Read::Document{document.format, std::move(document.locations),
                                                 document.entryCount};
                       },
                       [](SitemapParser::Malformed& malformed) -> ReadContent {
                           return Read::Malformed{std::move(malformed.message)};
                       },
                       [](SitemapParser::Unsupported& unsupported) -> ReadContent {
                           return Read::Unsupported{std::move(unsupported.kind),
                                                    std::move(unsupported.detail)};
                       },
                       [](SitemapParser::TooLarge&) -> ReadContent { return Read::TooLarge{}; },
                   },
                   parsed.content)};
    result.compressed = parsed.compressed;
    result.byteCount = parsed.byteCount;
    result.uncompressedByteCount = parsed.uncompressedByteCount;
    result.entries = std::move(parsed.entries);
    result.declaredEncoding = std::move(parsed.declaredEncoding);
    result.hreflang = std::move(parsed.hreflang);
    result.hreflangEntryCount = parsed.hreflangEntryCount;
    return result;
}

} // namespace vantorel
