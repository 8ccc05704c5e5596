// Pages served over plain http that stayed there, with what the https
// version answered when the crawl asked for it.

#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Graphemes.h>

namespace vantorel {

namespace {

// The detail shows a final URL by this many characters.
constexpr std::int64_t shownURLLength = 200;

// The page's https:// URL in its normal form; empty without one.
std::string httpsURLText(const PageSnapshot& page) {
    // The counterpart is built from the final URL, where the page was actually served, and may be
    // absent.
    const auto counterpart = HTTPSCheck::httpsCounterpart(page.finalURL);
    if (!counterpart)
        return {};
    // The counterpart is parsed again so it can be normalized. If either step fails, the result is
    // the same empty text as for a page without a counterpart.
    const auto url = URL::parse(*counterpart);
    return url ? SiteURL::normalizedString(*url).value_or("") : "";
}

// Builds the finding for one page. The crawl-wide https check is used only when its httpURL equals
// this page's final URL; for other pages check stays null and the evidence says "not_requested".
Finding httpPageWithoutHTTPSRedirectFinding(const PageSnapshot& page, const CrawlFacts& facts) {
    // The crawl asks for the https version of one page only.
    const HTTPSCheck* check = facts.httpsCheck && facts.httpsCheck->httpURL == page.finalURL
                                  ? &*facts.httpsCheck
                                  : nullptr;
    // The final URL is cut only in this sentence; the page_url item below carries it whole.
    std::string detail = httpStatusText(page.statusCode) + " at " +
                         Text::cutWithinLimit(page.finalURL, shownURLLength) +
                         " without a redirect to https://.";
    if (check)
        detail += " The scan requested the https:// version: " + check->summary() + ".";

    constexpr auto observed = EvidenceRole::observed;
    std::vector<EvidenceItem> items{
        EvidenceItem::make("page_url", "Page, served over http", observed,
                           EvidenceOrigin::httpResponse, EvidenceValue::url(page.finalURL)),
        EvidenceItem::make("status_code", "HTTP status", observed, EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(page.statusCode)),
        EvidenceItem::make("https_url", "The page's https:// URL", observed, EvidenceOrigin::url,
                           EvidenceValue::text(httpsURLText(page))),
        EvidenceItem::make(
            "https_check", "What the https:// URL answered", observed, EvidenceOrigin::httpResponse,
            EvidenceValue::text(check ? std::string(rawValue(check->outcome)) : "not_requested")),
    };
    // A check can have an outcome without an HTTP status. The item is then left out, so the
    // evidence doesn't show a status of 0.
    if (check && check->statusCode > 0) {
        items.push_back(EvidenceItem::make("https_status_code", "HTTP status over https", observed,
                                           EvidenceOrigin::httpResponse,
                                           EvidenceValue::integer(check->statusCode)));
    }
    // Present only when the check recorded where its request ended.
    if (check && check->finalURL) {
        items.push_back(EvidenceItem::make("https_final_url", "Where the https:// request ended",
                                           observed, EvidenceOrigin::redirectChain,
                                           EvidenceValue::url(*check->finalURL)));
    }
    // The finding is filed under the requested URL, page.url, while its detail and evidence speak
    // of the final URL. The two differ after a redirect.
    return Finding::make(IssueCode::httpPageWithoutHTTPSRedirect, page.url, "", std::move(detail),
                         std::nullopt, FindingEvidence{std::move(items)});
}

} // namespace

// Gives one finding for each page served over http, in the order of the pages passed in.
std::vector<Finding>
SiteAnalyzer::checkHTTPPagesWithoutHTTPSRedirect(const std::vector<PageSnapshot>& pages,
                                                 const CrawlFacts& facts) const {
    std::vector<Finding> findings;
    // The check belongs to the page hygiene setting and reports nothing while that is off.
    if (!configuration().pageHygiene)
        return findings;
    for (const PageSnapshot& page : pages) {
        if (page.isServedOverHTTP())
            findings.push_back(httpPageWithoutHTTPSRedirectFinding(page, facts));
    }
    return findings;
}

} // namespace vantorel
