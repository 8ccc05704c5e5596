#include <VantorelCore/Sitemaps/SitemapHreflangEntry.h>

namespace vantorel {

Json SitemapHreflangEntry::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "alternates", alternates);
    json::putIfPresent(json, "alternatesTruncated", alternatesTruncated);
    return json;
}

SitemapHreflangEntry SitemapHreflangEntry::fromJSON(const Json& json) {
    return SitemapHreflangEntry{
        .url = json::required<std::string>(json, "url"),
        .alternates = json::required<std::vector<HreflangAlternate>>(json, "alternates"),
        .alternatesTruncated = json::optional<bool>(json, "alternatesTruncated"),
    };
}

} // namespace vantorel
