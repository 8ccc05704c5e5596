// The stored form of a page snapshot: one object keyed by field name. Fields
// that are not optional are always written and required when reading;
// optional ones are written only when present and read as absent when
// missing or null. Unknown keys are ignored, and any fault inside a nested
// record makes the whole snapshot unreadable.

#include <VantorelCore/Page/PageSnapshot.h>

namespace vantorel {

using Strings = std::vector<std::string>;

Json PageSnapshot::Heading::toJSON() const {
    Json json = Json::object();
    json::put(json, "level", level);
    json::put(json, "text", text);
    return json;
}

PageSnapshot::Heading PageSnapshot::Heading::fromJSON(const Json& json) {
    return {
        .level = json::required<std::int64_t>(json, "level"),
        .text = json::required<std::string>(json, "text"),
    };
}

Json PageSnapshot::Image::toJSON() const {
    Json json = Json::object();
    json::put(json, "src", src);
    json::putIfPresent(json, "alt", alt);
    json::putIfPresent(json, "markup", markup);
    return json;
}

PageSnapshot::Image PageSnapshot::Image::fromJSON(const Json& json) {
    return {
        .src = json::required<std::string>(json, "src"),
        .alt = json::optional<std::string>(json, "alt"),
        .markup = json::optional<ImageMarkup>(json, "markup"),
    };
}

Json PageSnapshot::Link::toJSON() const {
    Json json = Json::object();
    json::put(json, "href", href);
    json::put(json, "nofollow", nofollow);
    json::putIfPresent(json, "source", source);
    json::putIfPresent(json, "anchorText", anchorText);
    json::putIfPresent(json, "rel", rel);
    json::putIfPresent(json, "title", title);
    return json;
}

PageSnapshot::Link PageSnapshot::Link::fromJSON(const Json& json) {
    return {
        .href = json::required<std::string>(json, "href"),
        .nofollow = json::required<bool>(json, "nofollow"),
        .source = json::optional<LinkSource>(json, "source"),
        .anchorText = json::optional<std::string>(json, "anchorText"),
        .rel = json::optional<std::string>(json, "rel"),
        .title = json::optional<std::string>(json, "title"),
    };
}

Json PageSnapshot::RawHTML::toJSON() const {
    Json json = Json::object();
    json::putIfPresent(json, "title", title);
    json::putIfPresent(json, "metaDescription", metaDescription);
    json::put(json, "robotsMeta", robotsMeta);
    json::put(json, "canonicalHrefs", canonicalHrefs);
    json::put(json, "headings", headings);
    json::put(json, "hreflang", hreflang);
    json::put(json, "jsonLD", jsonLD);
    json::put(json, "linkCount", linkCount);
    json::put(json, "textLength", textLength);
    json::putIfPresent(json, "emailProtection", emailProtection);
    json::putIfPresent(json, "canonicalLinks", canonicalLinks);
    json::putIfPresent(json, "robotsMetaTags", robotsMetaTags);
    json::putIfPresent(json, "metaRefresh", metaRefresh);
    json::putIfPresent(json, "documentFacts", documentFacts);
    json::putIfPresent(json, "socialTags", socialTags);
    json::putIfPresent(json, "wordCount", wordCount);
    return json;
}

PageSnapshot::RawHTML PageSnapshot::RawHTML::fromJSON(const Json& json) {
    return {
        .title = json::optional<std::string>(json, "title"),
        .metaDescription = json::optional<std::string>(json, "metaDescription"),
        .robotsMeta = json::required<Strings>(json, "robotsMeta"),
        .canonicalHrefs = json::required<Strings>(json, "canonicalHrefs"),
        .headings = json::required<std::vector<Heading>>(json, "headings"),
        .hreflang = json::required<std::vector<HreflangAlternate>>(json, "hreflang"),
        .jsonLD = json::required<Strings>(json, "jsonLD"),
        .linkCount = json::required<std::int64_t>(json, "linkCount"),
        .textLength = json::required<std::int64_t>(json, "textLength"),
        .emailProtection = json::optional<EmailProtectionMarkup>(json, "emailProtection"),
        .canonicalLinks = json::optional<std::vector<CanonicalLink>>(json, "canonicalLinks"),
        .robotsMetaTags = json::optional<std::vector<RobotsMetaTag>>(json, "robotsMetaTags"),
        .metaRefresh = json::optional<MetaRefresh>(json, "metaRefresh"),
        .documentFacts = json::optional<DocumentFacts>(json, "documentFacts"),
        .socialTags = json::optional<std::vector<SocialTag>>(json, "socialTags"),
        .wordCount = json::optional<WordCount>(json, "wordCount"),
    };
}

Json PageSnapshot::toJSON() const {
    Json json = Json::object();
    json::put(json, "url", url);
    json::put(json, "finalURL", finalURL);
    json::put(json, "statusCode", statusCode);
    json::putIfPresent(json, "fetchError", fetchError);
    json::put(json, "redirects", redirects);
    json::putIfPresent(json, "contentType", contentType);
    json::put(json, "robotsHeaders", robotsHeaders);
    json::putIfPresent(json, "title", title);
    json::putIfPresent(json, "metaDescription", metaDescription);
    json::put(json, "robotsMeta", robotsMeta);
    json::put(json, "canonicalHrefs", canonicalHrefs);
    json::put(json, "openGraph", openGraph);
    json::put(json, "headings", headings);
    json::put(json, "images", images);
    json::put(json, "links", links);
    json::put(json, "hreflang", hreflang);
    json::put(json, "jsonLD", jsonLD);
    json::putIfPresent(json, "truncated", truncated);
    json::putIfPresent(json, "renderError", renderError);
    json::putIfPresent(json, "raw", raw);
    json::putIfPresent(json, "textLength", textLength);
    json::putIfPresent(json, "renderedURL", renderedURL);
    json::putIfPresent(json, "emailProtection", emailProtection);
    json::putIfPresent(json, "canonicalLinks", canonicalLinks);
    json::putIfPresent(json, "canonicalHeaders", canonicalHeaders);
    json::putIfPresent(json, "contentHash", contentHash);
    json::putIfPresent(json, "renderResources", renderResources);
    json::putIfPresent(json, "robotsMetaTags", robotsMetaTags);
    json::putIfPresent(json, "contentSignalHeader", contentSignalHeader);
    json::putIfPresent(json, "transportFailure", transportFailure);
    json::putIfPresent(json, "retryAfter", retryAfter);
    json::putIfPresent(json, "rateLimitRetries", rateLimitRetries);
    json::putIfPresent(json, "redirectStop", redirectStop);
    json::putIfPresent(json, "metaRefresh", metaRefresh);
    json::putIfPresent(json, "documentFacts", documentFacts);
    json::putIfPresent(json, "socialTags", socialTags);
    json::putIfPresent(json, "wordCount", wordCount);
    json::putIfPresent(json, "responseFacts", responseFacts);
    json::putIfPresent(json, "resourceReferences", resourceReferences);
    json::putIfPresent(json, "upgradeInsecureRequests", upgradeInsecureRequests);
    json::putIfPresent(json, "pageTypeFacts", pageTypeFacts);
    json::putIfPresent(json, "navigationElements", navigationElements);
    json::putIfPresent(json, "pageHygiene", pageHygiene);
    json::putIfPresent(json, "httpSubresources", httpSubresources);
    return json;
}

PageSnapshot PageSnapshot::fromJSON(const Json& json) {
    using json::optional;
    using json::required;
    return {
        .url = required<std::string>(json, "url"),
        .finalURL = required<std::string>(json, "finalURL"),
        .statusCode = required<std::int64_t>(json, "statusCode"),
        .fetchError = optional<std::string>(json, "fetchError"),
        .redirects = required<std::vector<RedirectHop>>(json, "redirects"),
        .contentType = optional<std::string>(json, "contentType"),
        .robotsHeaders = required<Strings>(json, "robotsHeaders"),
        .title = optional<std::string>(json, "title"),
        .metaDescription = optional<std::string>(json, "metaDescription"),
        .robotsMeta = required<Strings>(json, "robotsMeta"),
        .canonicalHrefs = required<Strings>(json, "canonicalHrefs"),
        .openGraph = required<std::map<std::string, std::string>>(json, "openGraph"),
        .headings = required<std::vector<Heading>>(json, "headings"),
        .images = required<std::vector<Image>>(json, "images"),
        .links = required<std::vector<Link>>(json, "links"),
        .hreflang = required<std::vector<HreflangAlternate>>(json, "hreflang"),
        .jsonLD = required<Strings>(json, "jsonLD"),
        .truncated = optional<std::vector<Truncation>>(json, "truncated"),
        .renderError = optional<std::string>(json, "renderError"),
        .raw = optional<RawHTML>(json, "raw"),
        .textLength = optional<std::int64_t>(json, "textLength"),
        .renderedURL = optional<std::string>(json, "renderedURL"),
        .emailProtection = optional<EmailProtectionMarkup>(json, "emailProtection"),
        .canonicalLinks = optional<std::vector<CanonicalLink>>(json, "canonicalLinks"),
        .canonicalHeaders = optional<Strings>(json, "canonicalHeaders"),
        .contentHash = optional<std::string>(json, "contentHash"),
        .renderResources = optional<std::vector<RenderResource>>(json, "renderResources"),
        .robotsMetaTags = optional<std::vector<RobotsMetaTag>>(json, "robotsMetaTags"),
        .contentSignalHeader = optional<CapturedHeader>(json, "contentSignalHeader"),
        .transportFailure = optional<TransportFailure>(json, "transportFailure"),
        .retryAfter = optional<std::string>(json, "retryAfter"),
        .rateLimitRetries = optional<RateLimitRetries>(json, "rateLimitRetries"),
        .redirectStop = optional<RedirectStop>(json, "redirectStop"),
        .metaRefresh = optional<MetaRefresh>(json, "metaRefresh"),
        .documentFacts = optional<DocumentFacts>(json, "documentFacts"),
        .socialTags = optional<std::vector<SocialTag>>(json, "socialTags"),
        .wordCount = optional<WordCount>(json, "wordCount"),
        .responseFacts = optional<ResponseFacts>(json, "responseFacts"),
        .resourceReferences = optional<std::vector<ResourceReference>>(json, "resourceReferences"),
        .upgradeInsecureRequests =
            optional<UpgradeInsecureRequests>(json, "upgradeInsecureRequests"),
        .pageTypeFacts = optional<PageTypeFacts>(json, "pageTypeFacts"),
        .navigationElements = optional<std::vector<NavigationElement>>(json, "navigationElements"),
        .pageHygiene = optional<PageHygieneFacts>(json, "pageHygiene"),
        .httpSubresources = optional<std::vector<HTTPSubresource>>(json, "httpSubresources"),
    };
}

} // namespace vantorel
