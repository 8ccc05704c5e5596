/*
 * Answers questions about one recorded page by handing its stored fields to functions for robots,
 * canonical, redirect and content rules. The const methods compute their answer afresh on each
 * call, so they need no order among themselves. Two choices run through them: finalURL, not url,
 * is the base for resolving addresses, and raw, when present, holds the served HTML's values
 * beside those of the rendered document.
 */
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/HTTPFacts/MixedContent.h>
#include <VantorelCore/HTTPFacts/RedirectChain.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/PageFacts/CloudflareEmailProtection.h>
#include <VantorelCore/PageFacts/HTTPSCheck.h>
#include <VantorelCore/URL/URL.h>

#include <algorithm>

namespace vantorel {

PageSnapshot PageSnapshot::withFinalURL(PageSnapshot fields, std::optional<std::string> finalURL) {
    // absoluteURL() and the redirect methods work from finalURL, so it needs a value even when
    // none was given. url is copied, not moved, because it stays in the record.
    fields.finalURL = finalURL ? std::move(*finalURL) : fields.url;
    return fields;
}

std::optional<TransportFailure> PageSnapshot::effectiveTransportFailure() const {
    // A response of any status, even 500, rules out a transport failure, whatever the other fields
    // hold.
    if (statusCode != 0)
        return std::nullopt;
    if (transportFailure)
        return transportFailure;
    // The view points into fetchError, which this snapshot owns, so it stays valid for the call.
    const auto fromMessage = transportFailureFromMessage(
        fetchError ? std::optional<std::string_view>(*fetchError) : std::nullopt);
    // With status 0 the caller thus gets a kind in every case, even without a message.
    return fromMessage.value_or(TransportFailure::other);
}

bool PageSnapshot::isHTML() const {
    // An exact comparison, which relies on contentType being bare and lower-cased: "text/html;
    // charset=utf-8" would not match. An absent type compares unequal to both.
    return contentType == "text/html" || contentType == "application/xhtml+xml";
}

bool PageSnapshot::Link::isEmailProtectionLink() const {
    // An href that does not parse counts as an ordinary link.
    const auto parsed = URL::parse(href);
    return parsed && CloudflareEmailProtection::isProtectedLinkURL(*parsed);
}

// --- Robots directives -------------------------------------------------------

RobotsDirectives PageSnapshot::robotsDirectives() const {
    return RobotsDirectives::fromRecorded(robotsMetaTags, robotsMeta, robotsHeaders);
}

RobotsDirectives PageSnapshot::servedRobotsDirectives() const {
    if (!raw)
        return robotsDirectives();
    // Only the meta tags differ between the versions; the headers are the same.
    return RobotsDirectives::fromRecorded(raw->robotsMetaTags, raw->robotsMeta, robotsHeaders);
}

RobotsFollow PageSnapshot::robotsFollow() const {
    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // arguments. The same goes for the other methods that share a name with the function they
    // call.
    return vantorel::robotsFollow(statusCode, robotsDirectives());
}

std::optional<RobotsFollow> PageSnapshot::servedRobotsFollow() const {
    // Unlike servedRobotsDirectives(), this does not fall back to the analysed version, so a
    // caller can tell that there is no second version to compare.
    if (!raw)
        return std::nullopt;
    return vantorel::robotsFollow(statusCode, servedRobotsDirectives());
}

// --- Canonical declarations --------------------------------------------------

std::vector<CanonicalLink> PageSnapshot::RawHTML::canonicalLinkElements() const {
    return CanonicalLink::elements(canonicalLinks, canonicalHrefs);
}

std::vector<std::string> PageSnapshot::RawHTML::canonicalElementHrefs() const {
    return CanonicalLink::honoredHrefs(canonicalLinkElements());
}

std::vector<CanonicalLink> PageSnapshot::canonicalLinkElements() const {
    return CanonicalLink::elements(canonicalLinks, canonicalHrefs);
}

std::vector<std::string> PageSnapshot::canonicalElementHrefs() const {
    return CanonicalLink::honoredHrefs(canonicalLinkElements());
}

std::vector<std::string> PageSnapshot::canonicalLinkHeaders() const {
    // Headers not recorded and headers recorded as empty look the same here; code that needs the
    // difference must read canonicalHeaders itself.
    return canonicalHeaders.value_or(std::vector<std::string>{});
}

std::vector<std::string> PageSnapshot::declaredCanonicals() const {
    return CanonicalTargets::declaredHrefs(canonicalLinkElements(), canonicalLinkHeaders());
}

std::vector<std::string> PageSnapshot::canonicalTargets() const {
    return CanonicalTargets::targets(finalURL, declaredCanonicals());
}

std::optional<std::string> PageSnapshot::absoluteURL(std::string_view href) const {
    return CanonicalTargets::absoluteURL(href, finalURL);
}

std::vector<std::string> PageSnapshot::allCanonicalTargets() const {
    // The Link headers are already among the declared canonicals, so only the served elements are
    // added. Without a rendering those are the declared ones too, hence the empty list.
    return CanonicalTargets::allTargets(finalURL, declaredCanonicals(),
                                        raw ? raw->canonicalElementHrefs()
                                            : std::vector<std::string>{});
}

std::optional<CanonicalTargets::HTTPSCanonical> PageSnapshot::httpsCanonicalTarget() const {
    return CanonicalTargets::httpsCanonicalTarget(finalURL, declaredCanonicals());
}

// --- Document facts and meta refresh ----------------------------------------

std::vector<DocumentFacts::DetailLine> PageSnapshot::documentFactsLines() const {
    // The analysed document's facts decide: facts recorded only in raw give no lines.
    if (!documentFacts)
        return {};
    // Counts the analysed document's headings only; levels 1, 2, 1 give 2.
    const auto h1Count = std::count_if(headings.begin(), headings.end(),
                                       [](const Heading& heading) { return heading.level == 1; });
    return DocumentFacts::detailLines(documentFacts, raw ? raw->documentFacts : std::nullopt,
                                      static_cast<std::int64_t>(h1Count));
}

std::optional<MetaRefreshRedirect> PageSnapshot::metaRefreshRedirect() const {
    // Whether the page was rendered is passed on its own, because an absent served value could
    // otherwise mean either no rendering or a rendering whose served HTML had no refresh recorded.
    return vantorel::metaRefreshRedirect(finalURL, metaRefresh, raw.has_value(),
                                         raw ? raw->metaRefresh : std::nullopt);
}

std::vector<std::string> PageSnapshot::metaRefreshDescriptions() const {
    return MetaRefresh::descriptions(finalURL, metaRefresh, raw.has_value(),
                                     raw ? raw->metaRefresh : std::nullopt);
}

// --- Status, redirects and response ------------------------------------------

std::string PageSnapshot::statusSummary() const {
    return pageStatusSummary(statusCode, fetchError, transportFailure);
}

bool PageSnapshot::isServedOverHTTP() const {
    return HTTPSCheck::isServedOverHTTP(statusCode, url, finalURL);
}

std::vector<ResolvedRedirectHop> PageSnapshot::resolvedRedirectHops() const {
    return vantorel::resolvedRedirectHops(redirects, finalURL);
}

std::vector<ResolvedRedirectHop> PageSnapshot::classifiableRedirectHops() const {
    return vantorel::classifiableRedirectHops(redirects, finalURL);
}

std::optional<ResolvedRedirectHop> PageSnapshot::firstClassifiableRedirectHop() const {
    return vantorel::firstClassifiableRedirectHop(redirects, finalURL);
}

std::vector<ResolvedRedirectHop> PageSnapshot::httpToHTTPSRedirectHops() const {
    return vantorel::httpToHTTPSRedirectHops(redirects, finalURL);
}

bool PageSnapshot::hasTooManyRedirects() const {
    return vantorel::hasTooManyRedirects(redirects);
}

bool PageSnapshot::endsOnRedirectStatus() const {
    // Only the final status is looked at, so recorded hops make no difference.
    return vantorel::endsOnRedirectStatus(statusCode);
}

std::optional<std::string> PageSnapshot::redirectPermanence() const {
    return chainPermanence(redirects);
}

std::string PageSnapshot::redirectChainText() const {
    return vantorel::redirectChainText(redirects, finalURL);
}

std::vector<std::string> PageSnapshot::redirectDetailLines() const {
    return vantorel::redirectDetailLines(redirects, finalURL, redirectStop);
}

std::optional<std::string> PageSnapshot::rateLimitSummary(Date now) const {
    // The time comes from the caller; the clock is not read here.
    return pageRateLimitSummary(retryAfter, rateLimitRetries, now);
}

std::optional<std::string> PageSnapshot::responseSizeSummary() const {
    return vantorel::responseSizeSummary(responseFacts);
}

std::optional<std::string> PageSnapshot::contentEncodingSummary() const {
    return vantorel::contentEncodingSummary(responseFacts);
}

std::vector<ResourceReference> PageSnapshot::insecureResourceReferences() const {
    // Judged against finalURL, so a page requested over http that ends on https is treated as an
    // https page.
    return vantorel::insecureResourceReferences(resourceReferences, finalURL);
}

std::optional<std::string> PageSnapshot::mixedContentSummary() const {
    // truncated goes along because a cut list of references covers only part of the page.
    return vantorel::mixedContentSummary(resourceReferences, finalURL, truncated);
}

} // namespace vantorel
