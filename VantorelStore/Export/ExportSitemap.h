#pragma once

// One sitemap the crawl requested, as the JSON export writes it: the fetch,
// the format it was read as, how much it lists and its entry statistics.
// Unlike most export records it writes all 24 keys, an absent value as null.
// Also the sitemaps found but never requested.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Sitemaps/SitemapFact.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vantorel {

struct SitemapReference;

struct ExportSitemap {
    std::string url;
    SitemapFact::Source source = SitemapFact::Source::defaultLocation;
    std::int64_t statusCode = 0;
    std::optional<std::string> error;
    std::optional<SitemapFact::Failure> failure;
    std::optional<SitemapFact::Format> format;
    std::optional<bool> compressed;
    std::optional<std::int64_t> bytes;
    std::optional<std::int64_t> uncompressedBytes;
    std::optional<std::int64_t> entryCount;
    bool entriesTruncated = false; // more entries than the protocol allows in one file
    std::int64_t urlCount = 0;
    std::int64_t childSitemapCount = 0;
    std::optional<std::string> detectedFormat;
    std::optional<std::string> formatDetail;
    std::optional<std::string> contentType;
    std::optional<std::int64_t> lastmodCount;
    std::optional<std::int64_t> invalidLastmodCount;
    std::optional<std::int64_t> futureLastmodCount;
    std::optional<std::int64_t> priorityCount;
    std::optional<std::int64_t> changefreqCount;
    std::optional<std::int64_t> relativeLocCount;
    std::optional<std::string> declaredEncoding;
    std::optional<std::int64_t> hreflangEntryCount;

    static ExportSitemap make(const SitemapFact& fact);

    bool operator==(const ExportSitemap&) const = default;
    Json toJSON() const;
};

struct ExportSitemapReference {
    std::string url;
    SitemapFact::Source source = SitemapFact::Source::sitemapIndex;

    static ExportSitemapReference make(const SitemapReference& reference);

    bool operator==(const ExportSitemapReference&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
