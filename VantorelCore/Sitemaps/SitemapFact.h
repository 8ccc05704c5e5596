#pragma once

// One sitemap the crawl requested, whatever the answer: where its address
// came from, what the fetch returned, the format it was read as, what it
// lists and, when it was unusable, why.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Sitemaps/SitemapEntryFacts.h>
#include <VantorelCore/Sitemaps/SitemapHreflangEntry.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct SitemapFact {
    enum class Source {
        robotsTxt,       // declared by a Sitemap line of a robots.txt file
        defaultLocation, // "/sitemap.xml" of the start origin, tried undeclared
        sitemapIndex,    // listed by a sitemap index that was read
    };

    enum class Format { xmlURLSet, xmlSitemapIndex, rss2, atom1, atom03, text };

    enum class Failure {
        malformed,         // looked like a supported format but did not read as one
        tooLarge,          // larger than maxBytes
        unsupportedFormat, // in no supported format
    };

    // The sitemaps protocol's limits per file.
    static constexpr std::int64_t maxURLs = 50'000;
    static constexpr std::int64_t maxBytes = 52'428'800;

    std::string url; // where the sitemap was requested
    Source source = Source::defaultLocation;
    std::int64_t statusCode = 0; // of the final answer; 0 without one
    std::optional<std::string> error;
    std::vector<std::string> urls;          // the page URLs listed, in file order
    std::vector<std::string> childSitemaps; // the sitemaps an index lists
    std::optional<std::string> finalURL;    // when the request was redirected
    std::optional<Format> format;
    std::optional<bool> compressed;
    std::optional<std::int64_t> byteCount;             // of the body as received
    std::optional<std::int64_t> uncompressedByteCount; // after decompression
    std::optional<Failure> failure;
    std::optional<std::string> detectedFormat; // for an unsupported file
    std::optional<std::string> formatDetail;
    std::optional<std::string> contentType; // at most 200 characters
    std::optional<std::int64_t> entryCount;
    std::optional<SitemapEntryFacts> entries;
    std::optional<std::string> declaredEncoding;               // as written in the XML declaration
    std::optional<std::vector<SitemapHreflangEntry>> hreflang; // capped
    std::optional<std::int64_t> hreflangEntryCount;            // all of them counted

    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    // Read without error or failure, and in a format that lists pages.
    bool wasReadAsPageList() const;
    bool exceedsURLLimit() const { return entryCount && *entryCount > maxURLs; }
    // Whether the XML declaration names an encoding other than UTF-8 or ASCII
    // (an empty name counts as other).
    bool declaresNonUTF8Encoding() const;

    bool operator==(const SitemapFact&) const = default;

    Json toJSON() const;
    static SitemapFact readJSON(JSONReader& in);
    static SitemapFact fromJSON(const Json& json);
};

template <>
struct EnumTable<SitemapFact::Source> {
    using Source = SitemapFact::Source;
    static constexpr std::array entries{
        EnumEntry{Source::robotsTxt, "robots_txt"},
        EnumEntry{Source::defaultLocation, "default_location"},
        EnumEntry{Source::sitemapIndex, "sitemap_index"},
    };
};

template <>
struct EnumTable<SitemapFact::Format> {
    using Format = SitemapFact::Format;
    static constexpr std::array entries{
        EnumEntry{Format::xmlURLSet, "xml_urlset"},
        EnumEntry{Format::xmlSitemapIndex, "xml_sitemap_index"},
        EnumEntry{Format::rss2, "rss_2_0"},
        EnumEntry{Format::atom1, "atom_1_0"},
        EnumEntry{Format::atom03, "atom_0_3"},
        EnumEntry{Format::text, "text"},
    };
};

template <>
struct EnumTable<SitemapFact::Failure> {
    using Failure = SitemapFact::Failure;
    static constexpr std::array entries{
        EnumEntry{Failure::malformed, "malformed"},
        EnumEntry{Failure::tooLarge, "too_large"},
        EnumEntry{Failure::unsupportedFormat, "unsupported_format"},
    };
};

} // namespace vantorel
