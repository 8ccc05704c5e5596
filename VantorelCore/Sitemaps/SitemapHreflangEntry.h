#pragma once

// The hreflang alternates of one sitemap entry.

#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/Site/PageRecordTypes.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct SitemapHreflangEntry {
    // The sitemap reader keeps this many alternates per entry and this many
    // entries per sitemap (counting them all in SitemapFact::hreflangEntryCount).
    static constexpr std::size_t maxAlternates = 100;
    static constexpr std::size_t maxEntriesPerSitemap = 2000;

    std::string url; // the entry's <loc>
    std::vector<HreflangAlternate> alternates;
    // True when alternates beyond maxAlternates were dropped; absent otherwise.
    std::optional<bool> alternatesTruncated;

    bool operator==(const SitemapHreflangEntry&) const = default;

    Json toJSON() const;
    static SitemapHreflangEntry fromJSON(const Json& json);
};

} // namespace vantorel
