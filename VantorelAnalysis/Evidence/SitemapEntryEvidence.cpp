/*
 * Converts the facts recorded about one sitemap file into ready evidence lists, one builder per
 * kind of finding. Most builders start with the sitemap's URL, add counts and recorded samples,
 * and end with the discovery items the caller hands over, so lists from different checks read
 * alike. Small helpers fix the origin, role and unit in one place. Lists of values may hold fewer
 * entries than were counted, and a separate item then says so. Nothing is fetched or judged here:
 * counts and samples come from the facts as they are.
 */
#include <VantorelAnalysis/Evidence/SitemapEntryEvidence.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Unicode.h>

#include <algorithm>
#include <utility>

namespace vantorel::SitemapEntryEvidence {

namespace {

// A lastmod counts as in the future when it is this far past the reference.
constexpr std::int64_t futureToleranceSeconds = 3600;

// Unit and origin come last so that they can be left out: most items have no unit and stem from
// the sitemap itself. Passing an origin means spelling out the unit too, as nullopt if there is
// none.
EvidenceItem item(std::string key, std::string label, EvidenceRole role, EvidenceValue value,
                  std::optional<EvidenceUnit> unit = std::nullopt,
                  EvidenceOrigin origin = EvidenceOrigin::sitemap) {
    return EvidenceItem::make(std::move(key), std::move(label), role, origin, std::move(value),
                              unit);
}

// For numbers of things only; it fixes the measured role and the items unit. A limit such as the
// time tolerance goes through item instead, because it is a threshold in seconds.
EvidenceItem count(std::string key, std::string label, std::int64_t value) {
    return item(std::move(key), std::move(label), EvidenceRole::measured,
                EvidenceValue::integer(value), EvidenceUnit::items);
}

EvidenceItem sitemapURLItem(const SitemapFact& sitemap) {
    return item("sitemap_url", "Sitemap URL", EvidenceRole::observed,
                EvidenceValue::url(sitemap.url));
}

// An unrecorded count shows as 0, so a zero here can also mean that the number is unknown.
EvidenceItem entryCountItem(const SitemapFact& sitemap) {
    return count("entry_count", "Entries in the file", sitemap.entryCount.value_or(0));
}

EvidenceItem lastmodCountItem(const SitemapEntryFacts& entries) {
    return count("lastmod_count", "Entries with a lastmod", entries.lastmodCount);
}

// "Only the first values are listed" when fewer values were kept than counted.
std::optional<EvidenceItem> cappedItem(std::string key, std::size_t recorded,
                                       std::int64_t counted) {
    // Cast to the signed type of the count, so that the comparison does not mix signed and
    // unsigned. With 20 values kept of 35 counted the item holds 20; with 35 of 35 there is none.
    const auto kept = static_cast<std::int64_t>(recorded);
    if (kept >= counted)
        return std::nullopt;
    return count(std::move(key), "Only the first values are listed", kept);
}

// Both vectors are taken by value and emptied by moving, so a caller that still needs its
// discovery items must pass a copy. Anything that belongs before them, such as a capped item, has
// to be added first.
std::vector<EvidenceItem> ending(std::vector<EvidenceItem> items,
                                 std::vector<EvidenceItem> discovery) {
    items.insert(items.end(), std::make_move_iterator(discovery.begin()),
                 std::make_move_iterator(discovery.end()));
    return items;
}

} // namespace

std::vector<std::string> parentIndexes(const SitemapFact& sitemap, const CrawlFacts& facts) {
    std::vector<std::string> parents;
    for (const SitemapFact& index : facts.sitemaps) {
        // An index that lists itself is not its own parent, so a file with the same URL is passed
        // over.
        if (index.format != SitemapFact::Format::xmlSitemapIndex || index.url == sitemap.url)
            continue;
        // Child URLs are compared as exact strings, against the sitemap's URL and, after a
        // redirect, its final URL. An index that lists either address counts as a parent.
        const bool lists = std::any_of(
            index.childSitemaps.begin(), index.childSitemaps.end(), [&](const std::string& child) {
                return child == sitemap.url || (sitemap.finalURL && child == *sitemap.finalURL);
            });
        // Several facts may carry the same index URL; the search keeps each parent once, in the
        // order of the facts.
        if (lists && std::find(parents.begin(), parents.end(), index.url) == parents.end())
            parents.push_back(index.url);
    }
    return parents;
}

// Gives the absolute web address an alternate points to, or nothing if it has none. Callers must
// handle nullopt for unparsable hrefs, for schemes such as mailto and for a missing or empty host.
std::optional<std::string> sitemapAlternateTarget(const HreflangAlternate& alternate) {
    const auto url = URL::parseLenient(alternate.href);
    if (!url)
        return std::nullopt;
    // Lowercased before comparing, so "HTTPS" passes as well as "https".
    const std::string scheme = Text::asciiLowercased(url->scheme());
    if ((scheme != "http" && scheme != "https") || !url->host() || url->host()->empty())
        return std::nullopt;
    if (auto normalized = SiteURL::normalizedString(*url))
        return normalized;
    // The fallback for a URL that cannot be normalized still drops any user name and password, so
    // they do not reach the result.
    return url->withoutCredentials().absoluteString();
}

// Pairs each kept value with its entry's location, as text exactly as recorded. Shared by the
// invalid and the future lastmod lists, whose records therefore have the same shape.
std::vector<EvidenceRecord> lastmodRecords(const std::vector<SitemapEntryValue>& values) {
    std::vector<EvidenceRecord> records;
    records.reserve(values.size());
    for (const auto& value : values) {
        records.push_back({{"loc", EvidenceScalar::text(value.loc)},
                           {"lastmod", EvidenceScalar::text(value.value)}});
    }
    return records;
}

// Returns both items or none, so callers can loop over the result without checking for a reference
// first.
std::vector<EvidenceItem> referenceItems(const SitemapEntryFacts& entries) {
    if (!entries.reference)
        return {};
    using Source = SitemapEntryFacts::ReferenceSource;
    // A reference time can exist without a known source; the text is then "unknown" and the time's
    // origin is configuration, because an empty optional never equals httpDateHeader.
    const std::string source = entries.referenceSource
                                   ? std::string(rawValue(*entries.referenceSource))
                                   : std::string("unknown");
    return {
        item("reference_time", "When the sitemap was served (UTC)", EvidenceRole::reference,
             EvidenceValue::text(*entries.reference), std::nullopt,
             entries.referenceSource == Source::httpDateHeader ? EvidenceOrigin::httpHeader
                                                               : EvidenceOrigin::configuration),
        item("reference_source", "Taken from", EvidenceRole::reference,
             EvidenceValue::text(source)),
    };
}

std::vector<EvidenceItem> nestedIndexItems(const SitemapFact& sitemap,
                                           const std::vector<std::string>& parents) {
    // Prefers the count recorded for the file and falls back to the number of child URLs held, so
    // an index without an entry count still shows a figure.
    const auto children =
        sitemap.entryCount.value_or(static_cast<std::int64_t>(sitemap.childSitemaps.size()));
    return {
        sitemapURLItem(sitemap),
        item("parent_indexes", "Listed in the sitemap indexes", EvidenceRole::observed,
             EvidenceValue::urlList(parents)),
        count("child_sitemap_count", "Sitemaps this index lists", children),
        item("discovered_via", "How the scan found it", EvidenceRole::observed,
             EvidenceValue::text(std::string(rawValue(sitemap.source)))),
    };
}

// The declared encoding is passed in rather than read from the sitemap, so the caller must have
// found one before asking for this list. An unknown compression state is shown as false.
std::vector<EvidenceItem> encodingItems(const SitemapFact& sitemap, const std::string& declared,
                                        std::vector<EvidenceItem> discovery) {
    return ending(
        {
            sitemapURLItem(sitemap),
            item("declared_encoding", "Encoding in the XML declaration", EvidenceRole::observed,
                 EvidenceValue::text(declared)),
            item("required_encoding", "Required encoding", EvidenceRole::threshold,
                 EvidenceValue::text("UTF-8")),
            item("compressed", "gzip-compressed", EvidenceRole::observed,
                 EvidenceValue::boolean(sitemap.compressed.value_or(false))),
        },
        std::move(discovery));
}

// The count and the list are separate facts: relativeLocCount covers all such values, while
// relativeLocs holds those that were kept. The entry count puts both in proportion to the whole
// file.
std::vector<EvidenceItem> relativeLocItems(const SitemapFact& sitemap,
                                           const SitemapEntryFacts& entries,
                                           std::vector<EvidenceItem> discovery) {
    std::vector<EvidenceItem> items{
        sitemapURLItem(sitemap),
        item("relative_locs", "<loc> values without a scheme, as written", EvidenceRole::observed,
             EvidenceValue::textList(entries.relativeLocs)),
        count("relative_loc_count", "Relative <loc> values", entries.relativeLocCount),
        entryCountItem(sitemap),
    };
    // Added before the discovery items so that the note about the shortened list stays with the
    // sitemap's own facts.
    if (auto capped = cappedItem("relative_locs_capped", entries.relativeLocs.size(),
                                 entries.relativeLocCount))
        items.push_back(std::move(*capped));
    return ending(std::move(items), std::move(discovery));
}

// Shows the invalid count next to the number of entries that have a lastmod at all, not next to
// all entries, since only those could be invalid.
std::vector<EvidenceItem> invalidLastmodItems(const SitemapFact& sitemap,
                                              const SitemapEntryFacts& entries,
                                              std::vector<EvidenceItem> discovery) {
    std::vector<EvidenceItem> items{
        sitemapURLItem(sitemap),
        item("invalid_lastmods", "lastmod values that aren't W3C Datetime", EvidenceRole::observed,
             EvidenceValue::records(lastmodRecords(entries.invalidLastmods))),
        count("invalid_lastmod_count", "Invalid lastmod values", entries.invalidLastmodCount),
        lastmodCountItem(entries),
        item("required_format", "Required format", EvidenceRole::threshold,
             EvidenceValue::text("W3C Datetime (YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss[.s]]TZD)")),
    };
    if (auto capped = cappedItem("invalid_lastmods_capped", entries.invalidLastmods.size(),
                                 entries.invalidLastmodCount))
        items.push_back(std::move(*capped));
    return ending(std::move(items), std::move(discovery));
}

// Includes the reference time because "in the future" only has meaning against it; without a
// recorded reference those two items are simply missing and the rest stays.
std::vector<EvidenceItem> futureLastmodItems(const SitemapFact& sitemap,
                                             const SitemapEntryFacts& entries,
                                             std::vector<EvidenceItem> discovery) {
    std::vector<EvidenceItem> items{
        sitemapURLItem(sitemap),
        item("future_lastmods", "lastmod values in the future", EvidenceRole::observed,
             EvidenceValue::records(lastmodRecords(entries.futureLastmods))),
        count("future_lastmod_count", "Future lastmod values", entries.futureLastmodCount),
        lastmodCountItem(entries),
    };
    for (auto& reference : referenceItems(entries))
        items.push_back(std::move(reference));
    // Only states the limit of 3600 seconds, one hour. No times are compared here, so changing the
    // constant alters what is shown and not which values were counted.
    items.push_back(item("time_tolerance", "A time counts when this far ahead",
                         EvidenceRole::threshold, EvidenceValue::integer(futureToleranceSeconds),
                         EvidenceUnit::seconds));
    if (auto capped = cappedItem("future_lastmods_capped", entries.futureLastmods.size(),
                                 entries.futureLastmodCount))
        items.push_back(std::move(*capped));
    return ending(std::move(items), std::move(discovery));
}

// The pattern is the caller's verdict, passed on as text; the counts beside it let a reader follow
// how it came about. The two minutes appear only in a label, so the label has to match the way
// lastmodsAtReferenceCount is counted.
std::vector<EvidenceItem> uniformLastmodItems(const SitemapFact& sitemap,
                                              const SitemapEntryFacts& entries,
                                              const std::string& pattern,
                                              std::vector<EvidenceItem> discovery) {
    std::vector<EvidenceItem> items{
        sitemapURLItem(sitemap),
        item("pattern", "Pattern", EvidenceRole::measured, EvidenceValue::text(pattern)),
        count("valid_lastmod_count", "Valid lastmod values",
              entries.lastmodCount - entries.invalidLastmodCount),
        count("distinct_lastmod_count", "Different values", entries.distinctLastmodCount),
        count("lastmods_at_reference_count",
              "Values within two minutes of when the sitemap was served",
              entries.lastmodsAtReferenceCount),
    };
    // Present only when a single shared value was recorded, so other patterns go without this
    // item.
    if (entries.identicalLastmod) {
        items.push_back(item("identical_lastmod", "The one value", EvidenceRole::observed,
                             EvidenceValue::text(*entries.identicalLastmod)));
    }
    for (auto& reference : referenceItems(entries))
        items.push_back(std::move(reference));
    return ending(std::move(items), std::move(discovery));
}

// Puts both tag counts next to the file's entry count, so a reader can see whether the tags are on
// every entry or on a few. No values are listed, so there is no capped item to add.
std::vector<EvidenceItem> priorityChangefreqItems(const SitemapFact& sitemap,
                                                  const SitemapEntryFacts& entries,
                                                  std::vector<EvidenceItem> discovery) {
    return ending(
        {
            sitemapURLItem(sitemap),
            count("priority_count", "Entries with <priority>", entries.priorityCount),
            count("changefreq_count", "Entries with <changefreq>", entries.changefreqCount),
            entryCountItem(sitemap),
        },
        std::move(discovery));
}

} // namespace vantorel::SitemapEntryEvidence
