/*
 * Reports pages that answer like normal pages but show a not-found message or nothing, and pages
 * whose email addresses stay encoded by Cloudflare's protection. For soft 404s, Soft404::assess
 * gives the verdict; the code here turns its signals into one sentence and its measured values
 * into evidence items. For email protection, the decision is made here from the markup recorded on
 * the page and from whether the page was rendered. Both checks give at most one finding for a page
 * and none when there is nothing to report.
 */
#include <VantorelAnalysis/Evidence/HTMLOrigin.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/Page/Soft404.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/JoinedText.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>

namespace vantorel {

namespace {

using Text::integerText;

// The soft-404 assessment's fixed limits, as the evidence shows them.
constexpr std::int64_t messageTextLimit = 1500;
// Neither limit is passed to Soft404::assess; soft404Evidence only prints them. Changing a number
// here alters what the evidence says, not which pages are reported, so both must match the limits
// the assessment works with.
constexpr std::int64_t emptyTextLimit = 20;

// Each text is a clause that continues "Answers ..., but" in checkSoft404, so it starts in lower
// case and has no full stop. The name in brackets is the signal's identifier.
std::string soft404Reason(Soft404Signal signal, const Soft404Assessment& assessment) {
    // There is no default case: a signal without a case of its own falls through to the empty
    // string at the end and would leave a gap in the sentence.
    switch (signal) {
    case Soft404Signal::errorTitle:
        return "the title " + Text::quoted(assessment.title.value_or(""), 120) +
               " is a not-found message (error_title)";
    case Soft404Signal::errorHeading:
        return "the H1 " + Text::quoted(assessment.heading.value_or(""), 120) +
               " is a not-found message (error_heading)";
    // A missing text length is worded as 0 characters.
    case Soft404Signal::emptyRenderedPage:
        return "after rendering it has " +
               Text::countedText(assessment.textLength.value_or(0), "character", "characters") +
               " of visible text and no images (empty_rendered_page)";
    // The braces give the local reference its own scope within the switch. matched is an optional,
    // so it is tested before each use, and an absent template leaves the URL and status empty.
    case Soft404Signal::matchesMissingPageResponse: {
        const auto& matched = assessment.matchedTemplate;
        return "its visible text is identical to the site's response to the made-up URL " +
               (matched ? matched->probeURL : std::string()) + " (" +
               (matched ? httpStatusText(matched->statusCode) : std::string()) +
               ") (matches_missing_page_response)";
    }
    }
    return {};
}

std::vector<EvidenceItem> soft404Evidence(const Soft404Assessment& assessment,
                                          const PageSnapshot& page) {
    // Used for what was read from the page's markup. Items about the probe, the response and the
    // limits name their own origins below.
    const EvidenceOrigin origin = htmlOrigin(page);
    std::vector<std::string> signals;
    for (Soft404Signal signal : assessment.signals)
        signals.emplace_back(rawValue(signal));
    std::vector<EvidenceItem> items{EvidenceItem::make("signals", "Signals", EvidenceRole::observed,
                                                       origin, EvidenceValue::textList(signals))};
    // Title and heading are listed whenever the assessment holds them, even if another signal
    // raised the finding.
    if (assessment.title) {
        items.push_back(EvidenceItem::make("title", "Title", EvidenceRole::observed, origin,
                                           EvidenceValue::text(*assessment.title)));
    }
    if (assessment.heading) {
        items.push_back(EvidenceItem::make("h1", "<h1>", EvidenceRole::observed, origin,
                                           EvidenceValue::text(*assessment.heading)));
    }
    // Tests whether a length is present, not its value, so a page with 0 characters still gets
    // this item.
    if (assessment.textLength) {
        items.push_back(EvidenceItem::make("text_length", "Visible text", EvidenceRole::measured,
                                           origin, EvidenceValue::integer(*assessment.textLength),
                                           EvidenceUnit::characters));
    }
    // The address and status of the made-up URL, not of the page itself. They are added as a pair,
    // so one never appears without the other.
    if (const auto& matched = assessment.matchedTemplate) {
        items.push_back(EvidenceItem::make(
            "matched_probe_url", "Made-up URL with the same response", EvidenceRole::reference,
            EvidenceOrigin::missingPageProbe, EvidenceValue::url(matched->probeURL)));
        items.push_back(EvidenceItem::make(
            "matched_probe_status_code", "Its HTTP status", EvidenceRole::reference,
            EvidenceOrigin::missingPageProbe, EvidenceValue::integer(matched->statusCode)));
    }
    // The page's own status, always listed, so that it can be set against the probe's status
    // above.
    items.push_back(EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                                       EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(page.statusCode)));
    items.push_back(EvidenceItem::make(
        "message_text_limit", "Visible text below which a not-found title or <h1> counts",
        EvidenceRole::threshold, EvidenceOrigin::configuration,
        EvidenceValue::integer(messageTextLimit), EvidenceUnit::characters));
    items.push_back(EvidenceItem::make(
        "empty_text_limit", "Visible text below which a rendered page without images is empty",
        EvidenceRole::threshold, EvidenceOrigin::configuration,
        EvidenceValue::integer(emptyTextLimit), EvidenceUnit::characters));
    return items;
}

// "2 protected email links and 1 encoded address".
std::string emailProtectionCountText(std::int64_t links, std::int64_t elements) {
    // A count of zero adds no part, so 0 links and 1 element give just "1 encoded address". With
    // both at zero the result would be empty, which is why checkEmailProtection leaves early when
    // there are no protected addresses.
    std::vector<std::string> parts;
    if (links >= 1)
        parts.push_back(integerText(links) + " protected email link" +
                        std::string(Text::pluralized(links, "", "s")));
    if (elements > 0)
        parts.push_back(integerText(elements) + " encoded address" + (elements == 1 ? "" : "es"));
    return joinedText(parts, " and ");
}

// decodeScript is passed apart from the markup, and origin must name the HTML the counts were
// taken from: rendered in one call, served in the other.
std::vector<EvidenceItem> emailProtectionEvidenceItems(const EmailProtectionMarkup& markup,
                                                       bool decodeScript, EvidenceOrigin origin) {
    return {
        EvidenceItem::make("protected_links", "Links to Cloudflare's email-protection endpoint",
                           EvidenceRole::measured, origin,
                           EvidenceValue::integer(markup.protectedLinks), EvidenceUnit::items),
        EvidenceItem::make("encoded_elements", "Encoded addresses (data-cfemail)",
                           EvidenceRole::measured, origin,
                           EvidenceValue::integer(markup.encodedElements), EvidenceUnit::items),
        EvidenceItem::make("decode_script_present", "Cloudflare's email-decode script loaded",
                           EvidenceRole::observed, origin, EvidenceValue::boolean(decodeScript)),
    };
}

} // namespace

std::optional<Finding>
PageAnalyzer::checkSoft404(const PageSnapshot& page,
                           const std::vector<MissingPageTemplate>& missingPageTemplates) const {
    // Empty when the page is no soft 404. The templates are needed for the comparison with the
    // site's responses to made-up URLs.
    const auto assessment = Soft404::assess(page, missingPageTemplates);
    if (!assessment)
        return std::nullopt;
    std::vector<std::string> reasons;
    for (Soft404Signal signal : assessment->signals)
        reasons.push_back(soft404Reason(signal, *assessment));
    // Builds one sentence: with a redirect and two signals it reads "Answers (status) after
    // redirecting to (final URL), but (first reason); (second reason)."
    std::string detail = "Answers " + httpStatusText(page.statusCode);
    if (!page.redirects.empty())
        detail += " after redirecting to " + page.finalURL;
    detail += ", but " + joinedText(reasons, "; ") + ".";
    // Filed under the requested URL even after a redirect; the final URL appears only in the text.
    return Finding::make(IssueCode::soft404, page.url, {}, std::move(detail), htmlSource(page),
                         FindingEvidence{soft404Evidence(*assessment, page)});
}

std::vector<Finding> PageAnalyzer::checkEmailProtection(const PageSnapshot& page) const {
    // The presence test must come first, because the second one reads the optional. Both counts
    // and the decode flag are used only after this point.
    if (!page.emailProtection || !page.emailProtection->hasProtectedAddresses())
        return {};
    const EmailProtectionMarkup& markup = *page.emailProtection;
    const std::string counts =
        emailProtectionCountText(markup.protectedLinks, markup.encodedElements);
    // After rendering the markup itself shows that decoding failed, whatever
    // scripts were loaded; in the served HTML only a missing decode script does.
    if (page.wasRendered()) {
        return {Finding::make(IssueCode::emailObfuscationNotDecoded, page.url, {},
                              "After JavaScript ran, " + counts +
                                  " were still encoded, so visitors see \"[email protected]\" "
                                  "instead of the address.",
                              EvidenceSource::renderedHTML,
                              FindingEvidence{emailProtectionEvidenceItems(
                                  markup, markup.decodeScript, EvidenceOrigin::renderedHTML)})};
    }
    // Served HTML that loads the script gives no finding, since the addresses can still be decoded
    // once it runs. From here on the flag is known to be false, which is why the evidence below
    // passes false.
    if (markup.decodeScript)
        return {};
    return {Finding::make(
        IssueCode::emailObfuscationNotDecoded, page.url, {},
        "The served HTML has " + counts +
            " but doesn't load Cloudflare's email-decode script, so the "
            "addresses can't be decoded.",
        EvidenceSource::rawHTML,
        FindingEvidence{emailProtectionEvidenceItems(markup, false, EvidenceOrigin::rawHTML)})};
}

} // namespace vantorel
