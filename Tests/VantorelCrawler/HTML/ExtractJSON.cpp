#include <Tests/VantorelCrawler/HTML/ExtractJSON.h>

namespace vantorel::testing {

Json extractJSON(const HTMLExtractor::Extract& extract) {
    Json json = Json::object();
    json::putIfPresent(json, "title", extract.title);
    json::putIfPresent(json, "metaDescription", extract.metaDescription);
    json::put(json, "robotsMeta", extract.robotsMeta);
    json::put(json, "robotsMetaTags", extract.robotsMetaTags);
    json::put(json, "canonicalHrefs", extract.canonicalHrefs);
    json::put(json, "canonicalLinks", extract.canonicalLinks);
    json::put(json, "openGraph", extract.openGraph);
    json::put(json, "headings", extract.headings);
    json::put(json, "images", extract.images);
    json::put(json, "links", extract.links);
    json::put(json, "hreflang", extract.hreflang);
    json::put(json, "jsonLD", extract.jsonLD);
    json::put(json, "textLength", extract.textLength);
    json::putIfPresent(json, "contentHash", extract.contentHash);
    json::put(json, "wordCount", extract.wordCount);
    json::putIfPresent(json, "emailProtection", extract.emailProtection);
    json::putIfPresent(json, "metaRefresh", extract.metaRefresh);
    json::put(json, "documentFacts", extract.documentFacts);
    json::put(json, "socialTags", extract.socialTags);
    json::put(json, "resources", extract.resources);
    json::put(json, "upgradesInsecureRequests", extract.upgradesInsecureRequests);
    json::put(json, "pageTypeFacts", extract.pageTypeFacts);
    json::put(json, "navigation", extract.navigation);
    json::put(json, "relPagination", extract.relPagination);
    json::put(json, "loadMoreControls", extract.loadMoreControls);
    json::put(json, "httpFrames", extract.httpFrames);
    json::put(json, "httpSubresources", extract.httpSubresources);
    json::put(json, "truncated", extract.truncated);
    return json;
}

} // namespace vantorel::testing
