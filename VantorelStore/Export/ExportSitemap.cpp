/*
 * Builds the export records for requested sitemaps and for mere sitemap references, and writes
 * both as JSON. For a requested sitemap, the fetch and format data are copied straight from the
 * fact, list sizes are computed, and the entry statistics are added only if the fact carries them.
 * Fields that find no value stay empty and reach the JSON as null.
 */
#include <VantorelCore/Sitemaps/SitemapReference.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ExportSitemap.h>

namespace vantorel {

ExportSitemap ExportSitemap::make(const SitemapFact& fact) {
    // The URL and child sitemap counts are sizes of the fact's lists, so they are 0 for empty
    // lists. The entry count is a separate recorded value that may be absent, which is why it is
    // optional and the other two are not.
    ExportSitemap result{
        .url = fact.url,
        .source = fact.source,
        .statusCode = fact.statusCode,
        .error = fact.error,
        .failure = fact.failure,
        .format = fact.format,
        .compressed = fact.compressed,
        .bytes = fact.byteCount,
        .uncompressedBytes = fact.uncompressedByteCount,
        .entryCount = fact.entryCount,
        .entriesTruncated = fact.exceedsURLLimit(),
        .urlCount = static_cast<std::int64_t>(fact.urls.size()),
        .childSitemapCount = static_cast<std::int64_t>(fact.childSitemaps.size()),
        .detectedFormat = fact.detectedFormat,
        .formatDetail = fact.formatDetail,
        .contentType = fact.contentType,
        .declaredEncoding = fact.declaredEncoding,
        .hreflangEntryCount = fact.hreflangEntryCount,
    };
    // Without entry facts these six counts stay null, which keeps "not gathered" apart from a
    // counted zero. A recorded hreflang count of 12 is kept either way; a missing one becomes 0
    // inside this block and stays null outside it.
    if (fact.entries) {
        result.lastmodCount = fact.entries->lastmodCount;
        result.invalidLastmodCount = fact.entries->invalidLastmodCount;
        result.futureLastmodCount = fact.entries->futureLastmodCount;
        result.priorityCount = fact.entries->priorityCount;
        result.changefreqCount = fact.entries->changefreqCount;
        result.relativeLocCount = fact.entries->relativeLocCount;
        // A reading that gathered entry facts counted hreflang alternates too.
        if (!result.hreflangEntryCount)
            result.hreflangEntryCount = 0;
    }
    return result;
}

// Uses put throughout, not putIfPresent, so the set of keys is the same for every sitemap; a new
// optional field has to follow suit to keep it that way.
Json ExportSitemap::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "source", source);
    ExportJSON::put(json, "status_code", statusCode);
    ExportJSON::put(json, "error", error);
    ExportJSON::put(json, "failure", failure);
    ExportJSON::put(json, "format", format);
    ExportJSON::put(json, "compressed", compressed);
    ExportJSON::put(json, "bytes", bytes);
    ExportJSON::put(json, "uncompressed_bytes", uncompressedBytes);
    ExportJSON::put(json, "entry_count", entryCount);
    ExportJSON::put(json, "entries_truncated", entriesTruncated);
    ExportJSON::put(json, "url_count", urlCount);
    ExportJSON::put(json, "child_sitemap_count", childSitemapCount);
    ExportJSON::put(json, "detected_format", detectedFormat);
    ExportJSON::put(json, "format_detail", formatDetail);
    ExportJSON::put(json, "content_type", contentType);
    ExportJSON::put(json, "lastmod_count", lastmodCount);
    ExportJSON::put(json, "invalid_lastmod_count", invalidLastmodCount);
    ExportJSON::put(json, "future_lastmod_count", futureLastmodCount);
    ExportJSON::put(json, "priority_count", priorityCount);
    ExportJSON::put(json, "changefreq_count", changefreqCount);
    ExportJSON::put(json, "relative_loc_count", relativeLocCount);
    ExportJSON::put(json, "declared_encoding", declaredEncoding);
    ExportJSON::put(json, "hreflang_entry_count", hreflangEntryCount);
    return json;
}

// The values are matched by position, so their order must follow the declaration order of the
// struct.
ExportSitemapReference ExportSitemapReference::make(const SitemapReference& reference) {
    return {reference.url, reference.source};
}

Json ExportSitemapReference::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "source", source);
    return json;
}

} // namespace vantorel
