#include <VantorelCore/Sitemaps/SitemapFact.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/Unicode.h>

namespace vantorel {

bool SitemapFact::wasReadAsPageList() const {
    return isSuccess() && !error && !failure && format && *format != Format::xmlSitemapIndex;
}

bool SitemapFact::declaresNonUTF8Encoding() const {
    if (!declaredEncoding)
        return false;
    const std::string name = Text::lowercased(Text::trimSpacesAndTabs(*declaredEncoding));
    return name != "utf-8" && name != "utf8" && name != "us-ascii" && name != "ascii";
}

Json SitemapFact::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "source", source);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "error", error);
    json::put(json, "urls", urls);
    json::put(json, "childSitemaps", childSitemaps);
    json::putIfPresent(json, "finalURL", finalURL);
    json::putIfPresent(json, "format", format);
    json::putIfPresent(json, "compressed", compressed);
    json::putIfPresent(json, "byteCount", byteCount);
    json::putIfPresent(json, "uncompressedByteCount", uncompressedByteCount);
    json::putIfPresent(json, "failure", failure);
    json::putIfPresent(json, "detectedFormat", detectedFormat);
    json::putIfPresent(json, "formatDetail", formatDetail);
    json::putIfPresent(json, "contentType", contentType);
    json::putIfPresent(json, "entryCount", entryCount);
    json::putIfPresent(json, "entries", entries);
    json::putIfPresent(json, "declaredEncoding", declaredEncoding);
    json::putIfPresent(json, "hreflang", hreflang);
    json::putIfPresent(json, "hreflangEntryCount", hreflangEntryCount);
    return json;
}

SitemapFact SitemapFact::fromJSON(const Json& json) {
    return SitemapFact{
        .url = json::required<std::string>(json, "url"),
        .source = json::required<Source>(json, "source"),
        .statusCode = json::required<std::int64_t>(json, "statusCode"),
        .error = json::optional<std::string>(json, "error"),
        .urls = json::required<std::vector<std::string>>(json, "urls"),
        .childSitemaps = json::required<std::vector<std::string>>(json, "childSitemaps"),
        .finalURL = json::optional<std::string>(json, "finalURL"),
        .format = json::optional<Format>(json, "format"),
        .compressed = json::optional<bool>(json, "compressed"),
        .byteCount = json::optional<std::int64_t>(json, "byteCount"),
        .uncompressedByteCount = json::optional<std::int64_t>(json, "uncompressedByteCount"),
        .failure = json::optional<Failure>(json, "failure"),
        .detectedFormat = json::optional<std::string>(json, "detectedFormat"),
        .formatDetail = json::optional<std::string>(json, "formatDetail"),
        .contentType = json::optional<std::string>(json, "contentType"),
        .entryCount = json::optional<std::int64_t>(json, "entryCount"),
        .entries = json::optional<SitemapEntryFacts>(json, "entries"),
        .declaredEncoding = json::optional<std::string>(json, "declaredEncoding"),
        .hreflang = json::optional<std::vector<SitemapHreflangEntry>>(json, "hreflang"),
        .hreflangEntryCount = json::optional<std::int64_t>(json, "hreflangEntryCount"),
    };
}

} // namespace vantorel
