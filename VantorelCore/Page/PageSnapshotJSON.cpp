// The stored form of a page snapshot: one object keyed by field name. Fields
// that are not optional are always written and required when reading;
// optional ones are written only when present and read as absent when
// missing or null. Unknown keys are ignored, and any fault inside a nested
// record makes the whole snapshot unreadable.

#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONTreeReader.h>
#include <VantorelCore/Page/PageSnapshot.h>

namespace vantorel {

using Strings = std::vector<std::string>;

// Both keys are spelled again in readJSON, where both are required. Renaming one here alone would
// write headings that can't be read back, and with them the snapshot that holds them.
void PageSnapshot::Heading::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "level", level);
    json::field(out, "text", text);
    out.endObject();
}

// Passes the whole record to json::tree and names no keys, so there is no further key list here to
// keep in step when a field is added.
Json PageSnapshot::Heading::toJSON() const {
    return json::tree(*this);
}

// Pairs each key with the member it fills. The list gives no range for level, and the page-type
// rules pick out what they need later: level 1 for FAQ names, levels 2 to 6 for questions.
PageSnapshot::Heading PageSnapshot::Heading::readJSON(JSONReader& in) {
    return json::readObject<PageSnapshot::Heading>(
        in, json::requiredMember("level", &PageSnapshot::Heading::level),
        json::requiredMember("text", &PageSnapshot::Heading::text));
}

PageSnapshot::Heading PageSnapshot::Heading::fromJSON(const Json& json) {
    return json::readTree<PageSnapshot::Heading>(json);
}

// An image with only a source becomes an object with the single key "src". A missing "alt"
// therefore means that no alternative text was recorded, which a reader can tell apart from a key
// that is there.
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

// Only "src" decides whether an image can be read. Moving "alt" or "markup" to requiredMember
// would reject images that writeJSON itself produces when those members are absent.
PageSnapshot::Image PageSnapshot::Image::readJSON(JSONReader& in) {
    return json::readObject<PageSnapshot::Image>(
        in, json::requiredMember("src", &PageSnapshot::Image::src),
        json::optionalMember("alt", &PageSnapshot::Image::alt),
        json::optionalMember("markup", &PageSnapshot::Image::markup));
}

PageSnapshot::Image PageSnapshot::Image::fromJSON(const Json& json) {
    return json::readTree<PageSnapshot::Image>(json);
}

// Writes the two required keys first, then the optional ones. The order is for steady output only,
// since readJSON finds members by key.
void PageSnapshot::Link::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "href", href);
    // Written for false as well as true, because the reader requires the key. Leaving it out when
    // false would make ordinary links unreadable.
    json::field(out, "nofollow", nofollow);
    // PageTypeAssessment::productLinkCount skips links whose source is LinkSource::raw. A link
    // stored without this key is counted like any other, so losing the key would change the count
    // after a reload.
    json::fieldIfPresent(out, "source", source);
    json::fieldIfPresent(out, "anchorText", anchorText);
    json::fieldIfPresent(out, "rel", rel);
    json::fieldIfPresent(out, "title", title);
    out.endObject();
}

Json PageSnapshot::Link::toJSON() const {
    return json::tree(*this);
}

// Each key is tied to its member by hand. If two members of the same type were swapped, the code
// would still compile and the values would quietly load into the wrong places, so check key and
// pointer together when editing.
PageSnapshot::Link PageSnapshot::Link::readJSON(JSONReader& in) {
    return json::readObject<PageSnapshot::Link>(
        in, json::requiredMember("href", &PageSnapshot::Link::href),
        json::requiredMember("nofollow", &PageSnapshot::Link::nofollow),
        json::optionalMember("source", &PageSnapshot::Link::source),
        json::optionalMember("anchorText", &PageSnapshot::Link::anchorText),
        json::optionalMember("rel", &PageSnapshot::Link::rel),
        json::optionalMember("title", &PageSnapshot::Link::title));
}

PageSnapshot::Link PageSnapshot::Link::fromJSON(const Json& json) {
    return json::readTree<PageSnapshot::Link>(json);
}

// Uses many of the same key names as the enclosing snapshot, but not always under the same rule: a
// key must be looked up in the record it belongs to.
void PageSnapshot::RawHTML::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::fieldIfPresent(out, "title", title);
    json::fieldIfPresent(out, "metaDescription", metaDescription);
    // The list fields from here to jsonLD are written even when empty. An empty list says that
    // nothing was found, while a missing key is a fault for the reader.
    json::field(out, "robotsMeta", robotsMeta);
    json::field(out, "canonicalHrefs", canonicalHrefs);
    json::field(out, "headings", headings);
    json::field(out, "hreflang", hreflang);
    json::field(out, "jsonLD", jsonLD);
    // Stored as a number where the snapshot itself stores the links in full, so the individual
    // links can't be recovered from this record.
    json::field(out, "linkCount", linkCount);
    // Required here, though the key of the same name in PageSnapshot is optional. Copying the rule
    // from one record to the other would either reject stored data or hide a missing value.
    json::field(out, "textLength", textLength);
    // Every key from here on is optional, so a record that stops after textLength still reads.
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

// Must name the same keys as writeJSON, with the same split into required and optional. A key that
// is written but not listed here would be ignored as unknown, and its value lost without an error.
PageSnapshot::RawHTML PageSnapshot::RawHTML::readJSON(JSONReader& in) {
    return json::readObject<PageSnapshot::RawHTML>(
        in, json::optionalMember("title", &PageSnapshot::RawHTML::title),
        json::optionalMember("metaDescription", &PageSnapshot::RawHTML::metaDescription),
        json::requiredMember("robotsMeta", &PageSnapshot::RawHTML::robotsMeta),
        json::requiredMember("canonicalHrefs", &PageSnapshot::RawHTML::canonicalHrefs),
        json::requiredMember("headings", &PageSnapshot::RawHTML::headings),
        json::requiredMember("hreflang", &PageSnapshot::RawHTML::hreflang),
        json::requiredMember("jsonLD", &PageSnapshot::RawHTML::jsonLD),
        json::requiredMember("linkCount", &PageSnapshot::RawHTML::linkCount),
        json::requiredMember("textLength", &PageSnapshot::RawHTML::textLength),
        json::optionalMember("emailProtection", &PageSnapshot::RawHTML::emailProtection),
        json::optionalMember("canonicalLinks", &PageSnapshot::RawHTML::canonicalLinks),
        json::optionalMember("robotsMetaTags", &PageSnapshot::RawHTML::robotsMetaTags),
        json::optionalMember("metaRefresh", &PageSnapshot::RawHTML::metaRefresh),
        json::optionalMember("documentFacts", &PageSnapshot::RawHTML::documentFacts),
        json::optionalMember("socialTags", &PageSnapshot::RawHTML::socialTags),
        json::optionalMember("wordCount", &PageSnapshot::RawHTML::wordCount));
}

PageSnapshot::RawHTML PageSnapshot::RawHTML::fromJSON(const Json& json) {
    return json::readTree<PageSnapshot::RawHTML>(json);
}

// The key list has to agree with readJSON below. A new field needs a line in both: missing here,
// it is never stored; missing there, it is stored but dropped on reading. Make it optional if
// snapshots stored without it must stay readable, since a new required key would reject every one
// of them.
void PageSnapshot::writeJSON(JSONOutput& out) const {
    out.beginObject();
    json::field(out, "url", url);
    // The address PageTypeAssessment works from: it takes the path segments, and the host that
    // product links must share, from finalURL and not from url.
    json::field(out, "finalURL", finalURL);
    json::field(out, "statusCode", statusCode);
    // A snapshot with a fetch error gets no shorter form. The status code, redirects and the lists
    // below are still written, and readJSON asks for them whether or not this key is there.
    json::fieldIfPresent(out, "fetchError", fetchError);
    json::field(out, "redirects", redirects);
    json::fieldIfPresent(out, "contentType", contentType);
    json::field(out, "robotsHeaders", robotsHeaders);
    json::fieldIfPresent(out, "title", title);
    json::fieldIfPresent(out, "metaDescription", metaDescription);
    json::field(out, "robotsMeta", robotsMeta);
    json::field(out, "canonicalHrefs", canonicalHrefs);
    // PageTypeAssessment looks up "og:type" in this map, so the property names are data and must
    // survive storing unchanged.
    json::field(out, "openGraph", openGraph);
    json::field(out, "headings", headings);
    json::field(out, "images", images);
    // Together with finalURL this feeds the product-link count, so a stored snapshot can be
    // assessed again without fetching the page.
    json::field(out, "links", links);
    json::field(out, "hreflang", hreflang);
    json::field(out, "jsonLD", jsonLD);
    // From here to the end each key is optional, so a snapshot that stops after jsonLD is
    // complete.
    json::fieldIfPresent(out, "truncated", truncated);
    json::fieldIfPresent(out, "renderError", renderError);
    json::fieldIfPresent(out, "raw", raw);
    // Optional here but required inside RawHTML, so code using this value has to handle its
    // absence.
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
    // Holds a PageTypeFacts record, whose own keys are in snake case, such as "price_meta", unlike
    // the keys here. Without it PageTypeAssessment::assess returns no suggestions.
    json::fieldIfPresent(out, "pageTypeFacts", pageTypeFacts);
    json::fieldIfPresent(out, "navigationElements", navigationElements);
    json::fieldIfPresent(out, "pageHygiene", pageHygiene);
    json::fieldIfPresent(out, "httpSubresources", httpSubresources);
    out.endObject();
}

Json PageSnapshot::toJSON() const {
    return json::tree(*this);
}

// Lists the members in the order writeJSON writes them, which makes the two easy to compare line
// by line. Thirteen keys are required, the last of them jsonLD; turning an optional one into a
// required one narrows what can still be read.
PageSnapshot PageSnapshot::readJSON(JSONReader& in) {
    return json::readObject<PageSnapshot>(
        in, json::requiredMember("url", &PageSnapshot::url),
        json::requiredMember("finalURL", &PageSnapshot::finalURL),
        json::requiredMember("statusCode", &PageSnapshot::statusCode),
        json::optionalMember("fetchError", &PageSnapshot::fetchError),
        json::requiredMember("redirects", &PageSnapshot::redirects),
        json::optionalMember("contentType", &PageSnapshot::contentType),
        json::requiredMember("robotsHeaders", &PageSnapshot::robotsHeaders),
        json::optionalMember("title", &PageSnapshot::title),
        json::optionalMember("metaDescription", &PageSnapshot::metaDescription),
        json::requiredMember("robotsMeta", &PageSnapshot::robotsMeta),
        json::requiredMember("canonicalHrefs", &PageSnapshot::canonicalHrefs),
        json::requiredMember("openGraph", &PageSnapshot::openGraph),
        json::requiredMember("headings", &PageSnapshot::headings),
        json::requiredMember("images", &PageSnapshot::images),
        json::requiredMember("links", &PageSnapshot::links),
        json::requiredMember("hreflang", &PageSnapshot::hreflang),
        json::requiredMember("jsonLD", &PageSnapshot::jsonLD),
        json::optionalMember("truncated", &PageSnapshot::truncated),
        json::optionalMember("renderError", &PageSnapshot::renderError),
        json::optionalMember("raw", &PageSnapshot::raw),
        json::optionalMember("textLength", &PageSnapshot::textLength),
        json::optionalMember("renderedURL", &PageSnapshot::renderedURL),
        json::optionalMember("emailProtection", &PageSnapshot::emailProtection),
        json::optionalMember("canonicalLinks", &PageSnapshot::canonicalLinks),
        json::optionalMember("canonicalHeaders", &PageSnapshot::canonicalHeaders),
        json::optionalMember("contentHash", &PageSnapshot::contentHash),
        json::optionalMember("renderResources", &PageSnapshot::renderResources),
        json::optionalMember("robotsMetaTags", &PageSnapshot::robotsMetaTags),
        json::optionalMember("contentSignalHeader", &PageSnapshot::contentSignalHeader),
        json::optionalMember("transportFailure", &PageSnapshot::transportFailure),
        json::optionalMember("retryAfter", &PageSnapshot::retryAfter),
        json::optionalMember("rateLimitRetries", &PageSnapshot::rateLimitRetries),
        json::optionalMember("redirectStop", &PageSnapshot::redirectStop),
        json::optionalMember("metaRefresh", &PageSnapshot::metaRefresh),
        json::optionalMember("documentFacts", &PageSnapshot::documentFacts),
        json::optionalMember("socialTags", &PageSnapshot::socialTags),
        json::optionalMember("wordCount", &PageSnapshot::wordCount),
        json::optionalMember("responseFacts", &PageSnapshot::responseFacts),
        json::optionalMember("resourceReferences", &PageSnapshot::resourceReferences),
        json::optionalMember("upgradeInsecureRequests", &PageSnapshot::upgradeInsecureRequests),
        json::optionalMember("pageTypeFacts", &PageSnapshot::pageTypeFacts),
        json::optionalMember("navigationElements", &PageSnapshot::navigationElements),
        json::optionalMember("pageHygiene", &PageSnapshot::pageHygiene),
        json::optionalMember("httpSubresources", &PageSnapshot::httpSubresources));
}

// Names only the type to build, so the rules on required and optional keys stay in one place, the
// member list of readJSON.
PageSnapshot PageSnapshot::fromJSON(const Json& json) {
    return json::readTree<PageSnapshot>(json);
}

} // namespace vantorel
