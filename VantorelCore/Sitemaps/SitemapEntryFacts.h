#pragma once

// Statistics of a sitemap's optional entry fields, gathered while the
// sitemap reader walks the url elements of a urlset or the sitemap elements
// of an index: lastmod validity, future and identical values, generation-time
// stamps, priority and changefreq use, and locations that are not absolute.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Support/Date.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// One offending entry: its <loc> and its <lastmod>, both clipped.
struct SitemapEntryValue {
    std::string loc;
    std::string value;

    bool operator==(const SitemapEntryValue&) const = default;

    Json toJSON() const;
    static SitemapEntryValue fromJSON(const Json& json);
};

struct SitemapEntryFacts {
    enum class ReferenceSource {
        httpDateHeader, // the Date header of the sitemap's response
        crawlClock,     // the crawler's own clock
    };

    static constexpr std::size_t maxExamples = 100;
    // Stored texts longer than this many characters are cut and end in "…".
    static constexpr std::int64_t maxStoredCharacters = 200;
    // A lastmod this close to the reference records when the file was made.
    static constexpr std::chrono::seconds referenceTolerance{120};
    static constexpr std::int64_t identicalPatternMinimum = 10;
    static constexpr std::int64_t generationTimePatternMinimum = 2;

    std::int64_t lastmodCount = 0; // entries with a non-empty <lastmod>
    std::int64_t invalidLastmodCount = 0;
    std::vector<SitemapEntryValue> invalidLastmods;
    std::int64_t futureLastmodCount = 0;
    std::vector<SitemapEntryValue> futureLastmods;
    std::int64_t distinctLastmodCount = 0;
    // The one valid lastmod text while all valid values seen are that text.
    std::optional<std::string> identicalLastmod;
    // Valid values with a time in urlset entries, counted only with a reference.
    std::int64_t timedLastmodCount = 0;
    std::int64_t lastmodsAtReferenceCount = 0;
    std::int64_t priorityCount = 0;
    std::int64_t changefreqCount = 0;
    std::int64_t relativeLocCount = 0;
    std::vector<std::string> relativeLocs;
    std::optional<std::string> reference; // the reference instant in UTC
    std::optional<ReferenceSource> referenceSource;

    // "generation_time" when every valid lastmod carries a time within two
    // minutes of the sitemap's reference time, "identical" when at least ten
    // valid values are one text, else nothing.
    std::optional<std::string> lastmodPattern() const;

    bool operator==(const SitemapEntryFacts&) const = default;

    Json toJSON() const;
    static SitemapEntryFacts fromJSON(const Json& json);

    struct Builder;
};

// Filled one entry at a time by the sitemap reader, one per document.
struct SitemapEntryFacts::Builder {
    SitemapEntryFacts facts;
    std::set<std::string> distinct; // every different valid lastmod text, unclipped
    // Without it nothing counts as future, timed or at the reference.
    std::optional<Date> referenceDate;

    // The source is kept only together with a reference instant.
    Builder(std::optional<Date> referenceDate, std::optional<ReferenceSource> source);

    // `loc` is empty when the entry had none; `lastmod` is the first
    // <lastmod>, trimmed. `inURLSet` is false for sitemap-index entries.
    void add(std::string_view loc, std::optional<std::string_view> lastmod, bool hasPriority,
             bool hasChangefreq, bool inURLSet);
};

template <>
struct EnumTable<SitemapEntryFacts::ReferenceSource> {
    using Source = SitemapEntryFacts::ReferenceSource;
    static constexpr std::array entries{
        EnumEntry{Source::httpDateHeader, "http_date_header"},
        EnumEntry{Source::crawlClock, "crawl_clock"},
    };
};

} // namespace vantorel
