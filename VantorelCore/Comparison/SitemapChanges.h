#pragma once

// The page URLs the sitemaps of a base (earlier) and a head (later) scan
// list, compared. A URL listed in one scan only counts as added or removed
// only when that is proven: the other scan read in full every sitemap that
// lists it, or did not read such a sitemap at all while reading all of its
// own sitemaps completely. The rest is only counted, as unconfirmed. Page
// and sitemap URLs are matched as stored (canonically equivalent texts are
// equal), without URL normalisation.

#include <VantorelCore/Comparison/SitemapFileChange.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Support/RawValueEnum.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct SitemapChanges {
    enum class Status {
        compared,      // both scans read sitemaps with the same reader generation
        notRecorded,   // a scan has no stored crawl facts
        notRead,       // a scan read no sitemap file
        readerChanged, // only one scan records sitemap completeness: not comparable
    };

    Status status = Status::notRecorded;
    // Distinct page URLs of each scan's usable sitemaps; absent unless compared.
    std::optional<std::int64_t> urlCountBefore;
    std::optional<std::int64_t> urlCountAfter;
    std::vector<std::string> added;   // proven, in standard text order
    std::vector<std::string> removed; // proven, in standard text order
    std::int64_t unconfirmedAdded = 0;
    std::int64_t unconfirmedRemoved = 0;
    // The scan read every sitemap it found in full; absent unless compared.
    std::optional<bool> baseComplete;
    std::optional<bool> headComplete;
    std::vector<SitemapFileChange> files; // ascending by sitemap URL

    // Never fails.
    static SitemapChanges make(const std::optional<CrawlFacts>& base,
                               const std::optional<CrawlFacts>& head);

    // Whether the number of listed URLs fell, only where that is proven: a
    // fall needs a complete head listing, a rise or no change a complete
    // base listing; absent otherwise and without both counts.
    std::optional<bool> decreased() const;
    bool hasChanges() const;

    bool operator==(const SitemapChanges&) const = default;
};

template <>
struct EnumTable<SitemapChanges::Status> {
    using Status = SitemapChanges::Status;
    static constexpr std::array entries{
        EnumEntry{Status::compared, "compared"},
        EnumEntry{Status::notRecorded, "not_recorded"},
        EnumEntry{Status::notRead, "not_read"},
        EnumEntry{Status::readerChanged, "reader_changed"},
    };
};

} // namespace vantorel
