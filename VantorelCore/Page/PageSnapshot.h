#pragma once

// Everything the system records about one fetched URL: the request and where
// it ended, the response status and the headers that matter, the facts of the
// analysed document (the rendered one when the page was rendered, the served
// HTML otherwise), the served HTML's own values when the page was rendered,
// and optional fact records added over time. An optional fact that is absent
// was not recorded (an older scan, or nothing to record), which is never the
// same as empty or false.
//
// The crawler builds one snapshot per page with designated initialisers, in
// declaration order; nothing changes it afterwards. Stored as JSON keyed by
// field name (PageSnapshotJSON.cpp).

#include <VantorelCore/HTTPFacts/CapturedHeader.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/RateLimitRetries.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>
#include <VantorelCore/HTTPFacts/ResolvedRedirectHop.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/HTTPFacts/ResponseFacts.h>
#include <VantorelCore/HTTPFacts/TransportFailure.h>
#include <VantorelCore/HTTPFacts/UpgradeInsecureRequests.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/JSON/JSONOutput.h>
#include <VantorelCore/JSON/JSONReader.h>
#include <VantorelCore/Page/PageTypeFacts.h>
#include <VantorelCore/Page/RenderResource.h>
#include <VantorelCore/Page/SocialTag.h>
#include <VantorelCore/Page/WordCount.h>
#include <VantorelCore/PageFacts/CanonicalLink.h>
#include <VantorelCore/PageFacts/CanonicalTargets.h>
#include <VantorelCore/PageFacts/DocumentFacts.h>
#include <VantorelCore/PageFacts/EmailProtectionMarkup.h>
#include <VantorelCore/PageFacts/HTTPSubresource.h>
#include <VantorelCore/PageFacts/ImageMarkup.h>
#include <VantorelCore/PageFacts/MetaRefresh.h>
#include <VantorelCore/PageFacts/NavigationElement.h>
#include <VantorelCore/PageFacts/PageHygieneFacts.h>
#include <VantorelCore/PageFacts/RobotsDirectives.h>
#include <VantorelCore/PageFacts/RobotsFollow.h>
#include <VantorelCore/PageFacts/RobotsMetaTag.h>
#include <VantorelCore/Site/PageRecordTypes.h>
#include <VantorelCore/Support/Date.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantorel {

struct PageSnapshot {
    using LinkSource = vantorel::LinkSource;
    using Truncation = vantorel::Truncation;
    using RedirectHop = vantorel::RedirectHop;
    using HreflangAlternate = vantorel::HreflangAlternate;

    struct Heading {
        std::int64_t level = 0; // 1 to 6
        std::string text;       // white space collapsed

        bool operator==(const Heading&) const = default;
        Json toJSON() const;
        void writeJSON(JSONOutput& out) const;
        static Heading fromJSON(const Json& json);
        static Heading readJSON(JSONReader& in);
    };

    struct Image {
        std::string src;
        // Absent when the element has no alt attribute, which is not an empty alt.
        std::optional<std::string> alt;
        std::optional<ImageMarkup> markup; // absent on older records

        bool operator==(const Image&) const = default;
        Json toJSON() const;
        void writeJSON(JSONOutput& out) const;
        static Image fromJSON(const Json& json);
        static Image readJSON(JSONReader& in);
    };

    struct Link {
        std::string href; // absolute
        bool nofollow = false;
        // On a rendered page: served HTML only, rendered document only, or both.
        std::optional<LinkSource> source;
        std::optional<std::string> anchorText; // collapsed, at most 200 characters
        std::optional<std::string> rel;        // collapsed, at most 100 characters
        std::optional<std::string> title;      // collapsed, at most 200 characters

        // A link to Cloudflare's e-mail protection path, on any host: the
        // crawler does not queue it and the link checks skip it.
        bool isEmailProtectionLink() const;
        // Everything but a link found only in the rendered document.
        bool isInServedHTML() const { return source != LinkSource::rendered; }

        bool operator==(const Link&) const = default;
        Json toJSON() const;
        void writeJSON(JSONOutput& out) const;
        static Link fromJSON(const Json& json);
        static Link readJSON(JSONReader& in);
    };

    // The served HTML's values of a rendered page, so that analyzers can
    // compare them with the rendered document's.
    struct RawHTML {
        std::optional<std::string> title;
        std::optional<std::string> metaDescription;
        std::vector<std::string> robotsMeta;     // robots and googlebot contents, as written
        std::vector<std::string> canonicalHrefs; // trimmed
        std::vector<Heading> headings;
        std::vector<HreflangAlternate> hreflang;
        std::vector<std::string> jsonLD;
        // The links themselves are merged into the snapshot's links.
        std::int64_t linkCount = 0;
        std::int64_t textLength = 0; // characters of visible text
        // Optional facts, absent when not recorded.
        std::optional<EmailProtectionMarkup> emailProtection;
        std::optional<std::vector<CanonicalLink>> canonicalLinks;
        std::optional<std::vector<RobotsMetaTag>> robotsMetaTags;
        std::optional<MetaRefresh> metaRefresh;
        std::optional<DocumentFacts> documentFacts;
        std::optional<std::vector<SocialTag>> socialTags;
        std::optional<WordCount> wordCount;

        // canonicalLinks, or for older records one honoured head element per
        // canonicalHrefs entry.
        std::vector<CanonicalLink> canonicalLinkElements() const;
        // The hrefs of the honoured ones.
        std::vector<std::string> canonicalElementHrefs() const;

        bool operator==(const RawHTML&) const = default;
        Json toJSON() const;
        void writeJSON(JSONOutput& out) const;
        static RawHTML fromJSON(const Json& json);
        static RawHTML readJSON(JSONReader& in);
    };

    // --- The record, in declaration order -----------------------------------

    std::string url;             // as the crawler queued it: the page's identity in a scan
    std::string finalURL;        // the end of the redirect chain
    std::int64_t statusCode = 0; // 0 when no response came
    std::optional<std::string> fetchError;
    std::vector<RedirectHop> redirects;
    std::optional<std::string> contentType; // bare media type, lower-cased
    std::vector<std::string> robotsHeaders; // X-Robots-Tag values
    std::optional<std::string> title;
    std::optional<std::string> metaDescription;
    std::vector<std::string> robotsMeta;          // robots and googlebot contents, as written
    std::vector<std::string> canonicalHrefs;      // trimmed
    std::map<std::string, std::string> openGraph; // "og:" keys, the first element wins
    std::vector<Heading> headings;
    std::vector<Image> images;
    std::vector<Link> links;
    std::vector<HreflangAlternate> hreflang;
    std::vector<std::string> jsonLD;
    // Which lists were cut, in the kinds' order; absent when nothing was cut.
    std::optional<std::vector<Truncation>> truncated;
    std::optional<std::string> renderError;
    std::optional<RawHTML> raw; // present exactly when the page was rendered
    std::optional<std::int64_t> textLength;
    std::optional<std::string> renderedURL; // only when it differs from finalURL
    std::optional<EmailProtectionMarkup> emailProtection;
    std::optional<std::vector<CanonicalLink>> canonicalLinks;
    std::optional<std::vector<std::string>> canonicalHeaders; // from the HTTP Link header
    std::optional<std::string> contentHash;
    std::optional<std::vector<RenderResource>> renderResources;
    std::optional<std::vector<RobotsMetaTag>> robotsMetaTags;
    std::optional<CapturedHeader> contentSignalHeader;
    std::optional<TransportFailure> transportFailure;
    std::optional<std::string> retryAfter; // only for 429 and 5xx
    std::optional<RateLimitRetries> rateLimitRetries;
    std::optional<RedirectStop> redirectStop;
    std::optional<MetaRefresh> metaRefresh;
    std::optional<DocumentFacts> documentFacts;
    std::optional<std::vector<SocialTag>> socialTags;
    std::optional<WordCount> wordCount;
    std::optional<ResponseFacts> responseFacts;
    std::optional<std::vector<ResourceReference>> resourceReferences;
    std::optional<UpgradeInsecureRequests> upgradeInsecureRequests;
    std::optional<PageTypeFacts> pageTypeFacts;
    std::optional<std::vector<NavigationElement>> navigationElements;
    std::optional<PageHygieneFacts> pageHygiene;
    std::optional<std::vector<HTTPSubresource>> httpSubresources;

    // The record with finalURL set, or, when it is given as absent, equal to url.
    static PageSnapshot withFinalURL(PageSnapshot fields, std::optional<std::string> finalURL);

    bool operator==(const PageSnapshot&) const = default;

    Json toJSON() const;

    void writeJSON(JSONOutput& out) const;
    static PageSnapshot fromJSON(const Json& json);
    static PageSnapshot readJSON(JSONReader& in);

    // --- Derived values -------------------------------------------------------

    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    HTTPStatusClass statusClass() const { return httpStatusClass(statusCode); }
    // Only without a response: the recorded kind, else the kind the fetch
    // error names, else other. Older records thus still give a kind.
    std::optional<TransportFailure> effectiveTransportFailure() const;
    bool isHTML() const;
    bool wasRendered() const { return raw.has_value(); }

    // The directives of the analysed version, and of the served HTML (the
    // same when the page was not rendered). The X-Robots-Tag values belong
    // to both.
    RobotsDirectives robotsDirectives() const;
    RobotsDirectives servedRobotsDirectives() const;
    bool isNoindex() const { return robotsDirectives().isNoindex(); }
    bool isServedNoindex() const { return servedRobotsDirectives().isNoindex(); }
    bool isNoindexInAnyVersion() const { return isNoindex() || isServedNoindex(); }

    // unknown outside 2xx.
    RobotsFollow robotsFollow() const;
    // Nothing when the page was not rendered.
    std::optional<RobotsFollow> servedRobotsFollow() const;

    // --- Canonical declarations -------------------------------------------

    // canonicalLinks, or for older records one honoured head element per
    // canonicalHrefs entry.
    std::vector<CanonicalLink> canonicalLinkElements() const;
    std::vector<std::string> canonicalElementHrefs() const;
    // canonicalHeaders, empty when absent.
    std::vector<std::string> canonicalLinkHeaders() const;
    // Honoured element hrefs, then Link header targets, trimmed, empty ones
    // dropped, duplicates kept.
    std::vector<std::string> declaredCanonicals() const;
    // The declared canonicals resolved against finalURL, normalised, each once.
    std::vector<std::string> canonicalTargets() const;
    std::optional<std::string> absoluteURL(std::string_view href) const;
    // What the crawl queue and the link graph follow: the declared
    // canonicals and the served HTML's element hrefs, resolved, each once,
    // without e-mail protection links.
    std::vector<std::string> allCanonicalTargets() const;
    // An http page whose canonicals all name its own https address.
    std::optional<CanonicalTargets::HTTPSCanonical> httpsCanonicalTarget() const;

    // --- Document facts and meta refresh ------------------------------------

    // The page detail rows of the document facts; empty without them.
    std::vector<DocumentFacts::DetailLine> documentFactsLines() const;
    // The meta refresh that counts as the page's redirect and the HTML it was
    // judged from.
    std::optional<MetaRefreshRedirect> metaRefreshRedirect() const;
    // "Served HTML: …" and, on a rendered page, "Rendered: …".
    std::vector<std::string> metaRefreshDescriptions() const;

    // --- Status, redirects and response -------------------------------------

    // "404 Not Found · Search Console: Not found (404)", "200", or the fetch
    // error or transport failure of a page without a response.
    std::string statusSummary() const;
    // A 2xx page requested and ending on plain http.
    bool isServedOverHTTP() const;

    // The hops numbered from 1, a missing target taken from the next hop or
    // the final URL.
    std::vector<ResolvedRedirectHop> resolvedRedirectHops() const;
    std::vector<ResolvedRedirectHop> classifiableRedirectHops() const;
    std::optional<ResolvedRedirectHop> firstClassifiableRedirectHop() const;
    std::vector<ResolvedRedirectHop> httpToHTTPSRedirectHops() const;
    bool hasTooManyRedirects() const;
    bool endsOnRedirectStatus() const;
    // "permanent", "temporary" or "other" when every hop agrees, else
    // "mixed"; nothing without hops.
    std::optional<std::string> redirectPermanence() const;
    // "301 http://a/ → https://a/".
    std::string redirectChainText() const;
    // One line per hop, then the stop when there is one.
    std::vector<std::string> redirectDetailLines() const;

    // The Retry-After value and the retries after 429; nothing without either.
    std::optional<std::string> rateLimitSummary(Date now) const;
    // Nothing without response facts.
    std::optional<std::string> responseSizeSummary() const;
    std::optional<std::string> contentEncodingSummary() const;

    // The recorded references that are mixed content on the final URL.
    std::vector<ResourceReference> insecureResourceReferences() const;
    // Nothing when the references were not recorded.
    std::optional<std::string> mixedContentSummary() const;
};

} // namespace vantorel
