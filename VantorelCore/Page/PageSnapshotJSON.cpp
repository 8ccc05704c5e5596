// The stored form of a page snapshot: one object keyed by field name. Fields
// that are not optional are always written and required when reading;
// optional ones are written only when present and read as absent when
// missing or null. Unknown keys are ignored, and any fault inside a nested
// record makes the whole snapshot unreadable.

#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/Page/PageSnapshot.h>

namespace vantorel {

using Strings = std::vector<std::string>;

void PageSnapshot::Heading::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "level", level);
    json::field(out, "text", text);
    out.endObject();
}

Json PageSnapshot::Heading::toJSON() const {
    return json::tree(*this);
}

PageSnapshot::Heading PageSnapshot::Heading::fromJSON(const Json& json) {
    return {
        .level = json::required<std::int64_t>(json, "level"),
        .text = json::required<std::string>(json, "text"),
    };
}

void PageSnapshot::Image::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "src", src);
    json::fieldIfPresent(out, "alt", alt);
    json::fieldIfPresent(out, "markup", markup);
    out.endObject();
}

Json PageSnapshot::Image::toJSON() const {
    return json::tree(*this);
}

PageSnapshot::Image PageSnapshot::Image::fromJSON(const Json& json) {
    return {
        .src = json::required<std::string>(json, "src"),
        .alt = json::optional<std::string>(json, "alt"),
        .markup = json::optional<ImageMarkup>(json, "markup"),
    };
}

void PageSnapshot::Link::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "href", href);
    json::field(out, "nofollow", nofollow);
    json::fieldIfPresent(out, "source", source);
    json::fieldIfPresent(out, "anchorText", anchorText);
    json::fieldIfPresent(out, "rel", rel);
    json::fieldIfPresent(out, "title", title);
    out.endObject();
}

Json PageSnapshot::Link::toJSON() const {
    return json::tree(*this);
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

void PageSnapshot::RawHTML::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::fieldIfPresent(out, "title", title);
    json::fieldIfPresent(out, "metaDescription", metaDescription);
    json::field(out, "robotsMeta", robotsMeta);
    json::field(out, "canonicalHrefs", canonicalHrefs);
    json::field(out, "headings", headings);
    json::field(out, "hreflang", hreflang);
    json::field(out, "jsonLD", jsonLD);
    json::field(out, "linkCount", linkCount);
    json::field(out, "textLength", textLength);
    json::fieldIfPresent(out, "emailProtection", emailProtection);
    json::fieldIfPresent(out, "canonicalLinks", canonicalLinks);
    json::fieldIfPresent(out, "robotsMetaTags", robotsMetaTags);
    json::fieldIfPresent(out, "metaRefresh", metaRefresh);
    json::fieldIfPresent(out, "documentFacts", documentFacts);
    json::fieldIfPresent(out, "socialTags", socialTags);
    json::fieldIfPresent(out, "wordCount", wordCount);
    out.endObject();
}

Json PageSnapshot::RawHTML::toJSON() const {
    return json::tree(*this);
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

void PageSnapshot::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "url", url);
    json::field(out, "finalURL", finalURL);
    json::field(out, "statusCode", statusCode);
    json::fieldIfPresent(out, "fetchError", fetchError);
    json::field(out, "redirects", redirects);
    json::fieldIfPresent(out, "contentType", contentType);
    json::field(out, "robotsHeaders", robotsHeaders);
    json::fieldIfPresent(out, "title", title);
    json::fieldIfPresent(out, "metaDescription", metaDescription);
    json::field(out, "robotsMeta", robotsMeta);
    json::field(out, "canonicalHrefs", canonicalHrefs);
    json::field(out, "openGraph", openGraph);
    json::field(out, "headings", headings);
    json::field(out, "images", images);
    json::field(out, "links", links);
    json::field(out, "hreflang", hreflang);
    json::field(out, "jsonLD", jsonLD);
    json::fieldIfPresent(out, "truncated", truncated);
    json::fieldIfPresent(out, "renderError", renderError);
    json::fieldIfPresent(out, "raw", raw);
    json::fieldIfPresent(out, "textLength", textLength);
    json::fieldIfPresent(out, "renderedURL", renderedURL);
    json::fieldIfPresent(out, "emailProtection", emailProtection);
    json::fieldIfPresent(out, "canonicalLinks", canonicalLinks);
    json::fieldIfPresent(out, "canonicalHeaders", canonicalHeaders);
    json::fieldIfPresent(out, "contentHash", contentHash);
    json::fieldIfPresent(out, "renderResources", renderResources);
    json::fieldIfPresent(out, "robotsMetaTags", robotsMetaTags);
    json::fieldIfPresent(out, "contentSignalHeader", contentSignalHeader);
    json::fieldIfPresent(out, "transportFailure", transportFailure);
    json::fieldIfPresent(out, "retryAfter", retryAfter);
    json::fieldIfPresent(out, "rateLimitRetries", rateLimitRetries);
    json::fieldIfPresent(out, "redirectStop", redirectStop);
    json::fieldIfPresent(out, "metaRefresh", metaRefresh);
    json::fieldIfPresent(out, "documentFacts", documentFacts);
    json::fieldIfPresent(out, "socialTags", socialTags);
    json::fieldIfPresent(out, "wordCount", wordCount);
    json::fieldIfPresent(out, "responseFacts", responseFacts);
    json::fieldIfPresent(out, "resourceReferences", resourceReferences);
    json::fieldIfPresent(out, "upgradeInsecureRequests", upgradeInsecureRequests);
    json::fieldIfPresent(out, "pageTypeFacts", pageTypeFacts);
    json::fieldIfPresent(out, "navigationElements", navigationElements);
    json::fieldIfPresent(out, "pageHygiene", pageHygiene);
    json::fieldIfPresent(out, "httpSubresources", httpSubresources);
    out.endObject();
}

Json PageSnapshot::toJSON() const {
    return json::tree(*this);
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
