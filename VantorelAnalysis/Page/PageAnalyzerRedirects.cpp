// The redirect checks: what a page's recorded redirect hops, its redirect
// stop and its meta refresh mean for crawlers and browsers.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/HTTPFacts/RedirectChain.h>
#include <VantorelCore/HTTPFacts/RedirectClassification.h>
#include <VantorelCore/HTTPFacts/RedirectLimits.h>
#include <VantorelCore/Text/Graphemes.h>
#include <VantorelCore/Text/Numbers.h>

#include <cstddef>
#include <utility>

namespace vantorel {

namespace {

// The classification evidence lists at most this many hop records.
constexpr std::size_t maxListedHops = 50;
// A long hop target is quoted by this many characters.
constexpr std::int64_t quotedTargetLength = 120;

std::string number(std::int64_t value) {
    return Text::integerText(value);
}

// Converted to signed so that it compares directly with the signed hop indexes and limits used
// below.
std::int64_t hopCount(const PageSnapshot& page) {
    return static_cast<std::int64_t>(page.redirects.size());
}

std::string redirectWord(std::int64_t count) {
    return count == 1 ? "redirect" : "redirects";
}

std::string permanenceWord(std::int64_t statusCode) {
    return std::string(rawValue(redirectPermanence(statusCode)));
}

// Opens with the full stop that ends the sentence before it, so callers pass their text without
// one.
std::string chainSentence(const std::string& chain) {
    return ". Chain: " + chain + ".";
}

// "http://a/ answers 301 (permanent)".
std::string initialHopText(const ResolvedRedirectHop& hop, const PageSnapshot& page) {
    return page.url + " answers " + number(hop.statusCode) + " (" + permanenceWord(hop.statusCode) +
           ")";
}

// "1 (301: http://a/ → https://a/) and hop 3 (…)".
std::string hopListText(const std::vector<ResolvedRedirectHop>& hops) {
    // The first hop gets no "hop" of its own because callers write "Hop " in front of the result.
    std::string text;
    for (const auto& hop : hops) {
        if (!text.empty())
            text += " and hop ";
        text += number(hop.index) + " (" + number(hop.statusCode) + ": " + hop.url + " \u2192 " +
                hop.target + ")";
    }
    return text;
}

// A clause without a final stop, made to follow a semicolon. A limit of 1 reads "1 redirect".
std::string hopLimitText(std::int64_t limit) {
    return "Vantorel followed " + number(limit) + " " + redirectWord(limit) +
           " and didn't request the next target";
}

// "hop 2 (302, http → https and trailing slash: http://a/b → https://a/b/)".
std::string normalizationHopText(const ResolvedRedirectHop& hop) {
    // A hop can change several things at once; their labels are joined with " and " in the order
    // given.
    std::string kinds;
    if (const auto normalizations = hop.normalizations()) {
        for (const auto normalization : *normalizations) {
            if (!kinds.empty())
                kinds += " and ";
            kinds += enumLabel(normalization);
        }
    }
    return "hop " + number(hop.index) + " (" + number(hop.statusCode) + ", " + kinds + ": " +
           hop.url + " \u2192 " + hop.target + ")";
}

// --- Evidence of the classification findings ------------------------------

EvidenceRecord initialHopRecord(const ResolvedRedirectHop& hop, const PageSnapshot& page) {
    // Extends the shared hop record with two fields. Despite the name it serves any hop of the
    // chain, not just the first.
    EvidenceRecord record = HTTPEvidence::redirectHopRecord(hop, page);
    record["permanence"] = EvidenceScalar::text(permanenceWord(hop.statusCode));
    // Hop indexes count from 1 and the vector from 0, so hop 1 reads `redirects[0]`. The two range
    // tests must stay in front of the lookup, as they keep an index such as 0, or 4 in a chain of
    // 3, from reading outside the vector.
    const bool valid =
        hop.index >= 1 && hop.index <= hopCount(page) &&
        isClassifiableRedirect(page.redirects[static_cast<std::size_t>(hop.index - 1)]);
    record["valid"] = EvidenceScalar::boolean(valid);
    return record;
}

// The items of every classification finding, with `inserted` placed after
// "final_url".
std::vector<EvidenceItem> redirectHopsEvidence(const PageSnapshot& page,
                                               std::vector<EvidenceItem> inserted = {}) {
    const auto hops = page.resolvedRedirectHops();
    std::vector<EvidenceRecord> records;
    // Stops at the cap or at the end of the chain, whichever comes first. A chain of 60 hops gives
    // 50 records, while the hop count item is still built from the whole page.
    for (std::size_t i = 0; i < hops.size() && i < maxListedHops; ++i)
        records.push_back(initialHopRecord(hops[i], page));

    std::vector<EvidenceItem> items;
    items.push_back(EvidenceItem::make("source_url", "URL that redirected", EvidenceRole::observed,
                                       EvidenceOrigin::httpResponse, EvidenceValue::url(page.url)));
    items.push_back(EvidenceItem::make("final_url", "Where the recorded chain ends",
                                       EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                       EvidenceValue::url(page.finalURL)));
    for (auto& extra : inserted)
        items.push_back(std::move(extra));
    items.push_back(EvidenceItem::make("redirect_hops",
                                       "Recorded redirect hops (status, URL, target, permanence)",
                                       EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                       EvidenceValue::records(std::move(records))));
    items.push_back(HTTPEvidence::hopCountItem(page));
    items.push_back(HTTPEvidence::chainResolvedItem(page));
    // Strictly greater: exactly 50 hops are listed in full and get no such item. The label spells
    // out the 50, so it has to change together with `maxListedHops`.
    if (hops.size() > maxListedHops) {
        items.push_back(EvidenceItem::make(
            "redirect_hops_capped", "Only the first 50 hops are listed", EvidenceRole::measured,
            EvidenceOrigin::redirectChain, EvidenceValue::boolean(true)));
    }
    if (page.redirectStop)
        items.push_back(HTTPEvidence::stopReasonItem(page.redirectStop->reason));
    return items;
}

// Returns nothing when there is no first hop, so the caller can pass its optional straight on and
// the evidence simply lacks these two items.
std::vector<EvidenceItem> initialHopItems(const std::optional<ResolvedRedirectHop>& first) {
    if (!first)
        return {};
    return {
        EvidenceItem::make("initial_status_code", "Status of the URL's own response",
                           EvidenceRole::observed, EvidenceOrigin::httpResponse,
                           EvidenceValue::integer(first->statusCode)),
        EvidenceItem::make("initial_permanence", "Permanence of that response",
                           EvidenceRole::measured, EvidenceOrigin::redirectChain,
                           EvidenceValue::text(permanenceWord(first->statusCode))),
    };
}

std::vector<EvidenceItem> temporaryRedirectEvidence(const ResolvedRedirectHop& hop,
                                                    const PageSnapshot& page) {
    // The hop converts to an engaged optional here, so the two initial items are always present
    // and "initial_hop" follows them.
    auto inserted = initialHopItems(hop);
    inserted.push_back(EvidenceItem::make("initial_hop", "The URL's own redirect response",
                                          EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                          EvidenceValue::records({initialHopRecord(hop, page)})));
    return redirectHopsEvidence(page, std::move(inserted));
}

std::vector<EvidenceItem> httpToHTTPSEvidence(const std::vector<ResolvedRedirectHop>& hops,
                                              const PageSnapshot& page) {
    // Holds only the upgrading hops, under the same cap. The full chain is still added by
    // `redirectHopsEvidence`, so an upgrading hop can appear in both lists.
    std::vector<EvidenceRecord> records;
    for (std::size_t i = 0; i < hops.size() && i < maxListedHops; ++i) {
        EvidenceRecord record = initialHopRecord(hops[i], page);
        const auto normalizations = hops[i].normalizations();
        // The field is written for each record; null marks a hop without a normalization, so all
        // the records have the same fields.
        record["normalization"] =
            normalizations ? EvidenceScalar::text(HTTPEvidence::normalizationValue(*normalizations))
                           : EvidenceScalar::null();
        records.push_back(std::move(record));
    }
    std::vector<EvidenceItem> inserted;
    inserted.push_back(EvidenceItem::make("upgrade_hops", "Hops from HTTP to HTTPS",
                                          EvidenceRole::observed, EvidenceOrigin::redirectChain,
                                          EvidenceValue::records(std::move(records))));
    return redirectHopsEvidence(page, std::move(inserted));
}

// Shared builder for the redirect findings. The `std::nullopt` stands where `checkMetaRefresh`
// passes the source of its HTML, as these findings don't come from markup. The subject stays empty
// unless the caller gives one.
Finding pageFinding(IssueCode code, const PageSnapshot& page, std::string detail,
                    std::vector<EvidenceItem> evidence, std::string subject = {}) {
    return Finding::make(code, page.url, std::move(subject), std::move(detail), std::nullopt,
                         FindingEvidence{std::move(evidence)});
}

// The order of the tests matters: the refresh and its target must both exist before the target is
// read. A refresh that points at the page's own final URL is a reload, not a redirect, and gives
// false. A true result also tells the caller that `refresh` may be dereferenced.
bool redirectsElsewhere(const std::optional<MetaRefresh>& refresh, const PageSnapshot& page) {
    return refresh && refresh->target && *refresh->target != page.finalURL;
}

} // namespace

// Text to append to another finding's sentence, hence the leading space. Without redirects it is
// empty, so it can be appended unconditionally. Two redirects give " Reached after 2 redirects: "
// and then the chain.
std::string redirectReachNote(const PageSnapshot& page) {
    if (page.redirects.empty())
        return {};
    const std::int64_t count = hopCount(page);
    return " Reached after " + number(count) + " " + redirectWord(count) + ": " +
           page.redirectChainText() + ".";
}

// Describes what kind of redirects the page has, without judging the chain's length. Once past the
// two early exits it always reports that a redirect is present; a temporary first response and
// hops from HTTP to HTTPS each add a finding of their own.
std::vector<Finding> PageAnalyzer::checkRedirectClassification(const PageSnapshot& page) const {
    if (!configuration.redirectClassification)
        return {};
    if (page.classifiableRedirectHops().empty())
        return {};
    const std::string chain = page.redirectChainText();
    const std::int64_t count = hopCount(page);
    const std::string finalURL = RedirectClassification::abbreviated(page.finalURL);
    // A chain that stopped early still has a final URL, but no page was reached there, so the
    // wording must not present it as the destination.
    const std::string endPhrase = HTTPEvidence::isChainResolved(page)
                                      ? "it ends at " + finalURL
                                      : "the chain stops at " + finalURL + " without a final page";
    const auto first = page.firstClassifiableRedirectHop();
    // There can be classifiable hops further on even if the page's own response isn't one, so
    // `first` has to be tested although the list above wasn't empty.
    const std::string opening =
        first ? initialHopText(*first, page)
              : page.url + " redirects (its own response isn't a usable redirect record)";

    std::vector<Finding> findings;
    // The full final URL is the subject, while the sentence carries the abbreviated one.
    findings.push_back(pageFinding(IssueCode::redirectPresent, page,
                                   opening + "; after " + number(count) + " " +
                                       redirectWord(count) + " " + endPhrase + chainSentence(chain),
                                   redirectHopsEvidence(page, initialHopItems(first)),
                                   page.finalURL));
    // Only `first` is tested: when it is a 301, a 302 later in the chain doesn't raise this
    // finding.
    if (first && RedirectClassification::isTemporaryRedirectStatus(first->statusCode)) {
        findings.push_back(pageFinding(IssueCode::redirectTemporary, page,
                                       page.url + " answers " + httpStatusText(first->statusCode) +
                                           ", a temporary redirect, to " + first->target +
                                           chainSentence(chain),
                                       temporaryRedirectEvidence(*first, page)));
    }
    // All upgrading hops share one finding. For hops 1 and 3 the sentence reads "Hop 1 (…) and hop
    // 3 (…) go from HTTP to HTTPS", followed by the chain; for a single hop the verb is "goes".
    if (const auto upgrades = page.httpToHTTPSRedirectHops(); !upgrades.empty()) {
        findings.push_back(pageFinding(IssueCode::redirectHTTPToHTTPS, page,
                                       "Hop " + hopListText(upgrades) + " " +
                                           (upgrades.size() == 1 ? "goes" : "go") +
                                           " from HTTP to HTTPS" + chainSentence(chain),
                                       httpToHTTPSEvidence(upgrades, page)));
    }
    return findings;
}

// Picks the one finding that explains why following the redirects ended. It returns a finding on
// every path and doesn't test whether the page stopped on a redirect at all, so the caller has to
// decide that first.
Finding PageAnalyzer::checkRedirectStop(const PageSnapshot& page) const {
    const std::string chain = page.redirectChainText();
    const std::int64_t count = hopCount(page);
    const std::string stoppedAt = "Stopped at HTTP " + number(page.statusCode);
    // Without a recorded stop there is no reason to name, so only the status and the chain are
    // given. The return also guards the dereference below.
    if (!page.redirectStop) {
        return pageFinding(IssueCode::redirectUnresolved, page, stoppedAt + ": " + chain,
                           HTTPEvidence::redirectStopItems(page));
    }
    const RedirectStop& stop = *page.redirectStop;
    // The limit is optional, so there is a wording that does without the number.
    const std::string limitText =
        stop.limit ? hopLimitText(*stop.limit) : "Vantorel didn't follow it further";
    // Shared by the two Location cases. The chain is mentioned only if there were hops before this
    // response; with a count of 0 the bracket is left out.
    const std::string answers = page.finalURL + " answers " + httpStatusText(page.statusCode) +
                                (count > 0 ? " (reached after " + chain + ")" : "");
    switch (stop.reason) {
    case RedirectStop::Reason::loop:
        return pageFinding(IssueCode::redirectLoop, page,
                           "After " + number(count) + " " + redirectWord(count) +
                               " the chain points back to " + page.finalURL +
                               ", which it already passed: " + chain + ".",
                           HTTPEvidence::redirectLoopItems(page));
    case RedirectStop::Reason::hopLimit:
        // Separates a chain that is too long for Google's crawlers from one the scan merely gave
        // up on. With the limit at the 10 named in the message, 11 redirects are reported as too
        // many, while 10 are unresolved because of the scan's own limit. The 10 in the text is
        // written out, so it must be kept in step with the constant.
        if (count > RedirectLimits::googleHopLimit) {
            return pageFinding(IssueCode::redirectTooManyHops, page,
                               "Still redirecting after " + number(count) +
                                   " redirect responses, more than the 10 hops Google's crawlers "
                                   "follow by default; " +
                                   limitText + ": " + chain + ".",
                               HTTPEvidence::redirectChainItems(page));
        }
        return pageFinding(IssueCode::redirectUnresolved, page,
                           stoppedAt + " after " + number(count) +
                               " redirects, the scan's own limit; " + limitText + ": " + chain,
                           HTTPEvidence::redirectStopItems(page));
    case RedirectStop::Reason::privateNetwork:
        return pageFinding(IssueCode::redirectUnresolved, page,
                           stoppedAt + " (target on a private network, not followed): " + chain,
                           HTTPEvidence::redirectStopItems(page));
    case RedirectStop::Reason::offOrigin:
        return pageFinding(IssueCode::redirectUnresolved, page,
                           stoppedAt + " (target off the origin, not followed): " + chain,
                           HTTPEvidence::redirectStopItems(page));
    case RedirectStop::Reason::missingLocation:
        // A location that is present here means that the header was sent but empty; an absent one
        // means that there was no header.
        return pageFinding(IssueCode::redirectLocationInvalid, page,
                           answers + (stop.location ? " but has an empty Location header."
                                                    : " but has no Location header."),
                           HTTPEvidence::invalidLocationItems(page, stop.reason, stop.location));
    // `value_or` covers a stop recorded without a location, which then shows as an empty pair of
    // quotes.
    case RedirectStop::Reason::invalidLocation:
        return pageFinding(IssueCode::redirectLocationInvalid, page,
                           answers + " but has the Location \"" + stop.location.value_or("") +
                               "\", which isn't a usable http(s) URL.",
                           HTTPEvidence::invalidLocationItems(page, stop.reason, stop.location));
    }
    // Each case above returns, so this is reached only if `reason` matches none of them. It keeps
    // the function from ending without a value.
    return pageFinding(IssueCode::redirectUnresolved, page, stoppedAt + ": " + chain,
                       HTTPEvidence::redirectStopItems(page));
}

// Judges the length of the chain first and then its single hops. The length findings need a final
// response, while the browser limit and the hop findings apply to stopped chains too. Several
// findings can come out of one chain.
std::vector<Finding> PageAnalyzer::checkRedirectChain(const PageSnapshot& page) const {
    if (page.redirects.empty())
        return {};
    const std::string chain = page.redirectChainText();
    const std::int64_t count = hopCount(page);
    const auto hops = page.resolvedRedirectHops();
    std::vector<Finding> findings;

    // A chain still redirecting is the stop check's to judge.
    if (!endsOnRedirectStatus(page.statusCode)) {
        // At most one of these three length findings is added. The tests run from the longest
        // chain down; asking for `count >= 2` first would catch the longer chains as well.
        if (count > RedirectLimits::googleHopLimit) {
            std::string detail = number(count) + " redirects before the final response (" +
                                 httpStatusText(page.statusCode) +
                                 "), more than the 10 hops Google's crawlers follow by default, so "
                                 "Googlebot generally doesn't reach it through this URL.";
            // The sentence on browsers is true only up to what Chrome follows. By the numbers in
            // the texts, 15 redirects get it and 25 don't.
            if (count <= RedirectLimits::chromeFollowedRedirects)
                detail += " Browsers still reach it (Chrome follows up to 19 redirects).";
            findings.push_back(pageFinding(IssueCode::redirectTooManyHops, page,
                                           detail + " Chain: " + chain + ".",
                                           HTTPEvidence::redirectChainItems(page)));
        } else if (count >= RedirectLimits::longChainHops) {
            findings.push_back(pageFinding(IssueCode::redirectChainLong, page,
                                           number(count) + " redirects: " + chain + ".",
                                           HTTPEvidence::longChainItems(page, true)));
        } else if (count >= 2) {
            findings.push_back(pageFinding(IssueCode::redirectChain, page,
                                           number(count) + " redirects: " + chain,
                                           HTTPEvidence::longChainItems(page, false)));
        }
    }

    // Not an `else` of the length check, so it can come on top of it: 25 redirects that end on a
    // normal page give both the too-many-hops finding and this one.
    const auto failing = static_cast<std::size_t>(RedirectLimits::chromeFailingHop);
    // The size test keeps the lookup inside the vector. `failing` counts from 1, so the hop sits
    // at `failing - 1`: the 20th response is at index 19.
    if (page.hasTooManyRedirects() && hops.size() >= failing) {
        const ResolvedRedirectHop& hop = hops[failing - 1];
        // If the chain ends exactly at the failing hop and still on a redirect status, its real
        // length isn't known and the text must say so. In the other cases, such as 20 hops
        // followed by a final response, the recorded total is given.
        const std::string tail =
            endsOnRedirectStatus(page.statusCode) && count == RedirectLimits::chromeFailingHop
                ? "Vantorel stopped there too and requested nothing past it, so the rest of the "
                  "chain is unknown."
                : "The chain has " + number(count) + " redirects in all.";
        findings.push_back(pageFinding(
            IssueCode::redirectBrowserLimit, page,
            "Redirect response 20 (" + number(hop.statusCode) + ": " + hop.url + " \u2192 " +
                hop.target +
                ") is where Chrome's top-level navigation fails with ERR_TOO_MANY_REDIRECTS "
                "(tested with Chrome 155: 19 redirects load, 20 don't). This is browser behavior, "
                "separate from Google's 10-hop crawler limit. " +
                tail,
            HTTPEvidence::browserLimitItems(hop, page)));
    }

    // One pass sorts the hops into three lists. The tests are independent, so one hop can land in
    // several lists, for example a downgrade whose target is also too long. Each list keeps chain
    // order and gives at most one finding, however many hops it holds.
    std::vector<ResolvedRedirectHop> downgrades, normalizing, longTargets;
    for (const auto& hop : hops) {
        if (hop.isHTTPSToHTTP())
            downgrades.push_back(hop);
        if (hop.isTemporaryNormalization())
            normalizing.push_back(hop);
        if (hop.targetIsTooLong())
            longTargets.push_back(hop);
    }
    if (!downgrades.empty()) {
        findings.push_back(pageFinding(IssueCode::redirectHTTPSToHTTP, page,
                                       "Hop " + hopListText(downgrades) +
                                           " goes from HTTPS to HTTP" + chainSentence(chain),
                                       HTTPEvidence::downgradeItems(downgrades, page)));
    }
    if (!normalizing.empty()) {
        // Hops are separated with "; " because the text of one hop already contains commas and "
        // and ".
        std::string texts;
        for (const auto& hop : normalizing) {
            if (!texts.empty())
                texts += "; ";
            texts += normalizationHopText(hop);
        }
        findings.push_back(pageFinding(
            IssueCode::redirectTemporaryNormalization, page,
            "Temporary redirect for a URL normalization: " + texts + chainSentence(chain),
            HTTPEvidence::temporaryNormalizationItems(normalizing, page)));
    }
    if (!longTargets.empty()) {
        std::string texts;
        for (const auto& hop : longTargets) {
            if (!texts.empty())
                texts += "; ";
            // The length stated is that of the whole target, while only its first 120 characters
            // are quoted. Cutting by graphemes avoids splitting a character in two. The ellipsis
            // is always added, which fits as long as hops in this list have targets longer than
            // the quote.
            texts += "hop " + number(hop.index) + " points to a " + number(hop.targetLength) +
                     "-character URL starting " +
                     Text::graphemePrefix(hop.target, quotedTargetLength) + "\u2026";
        }
        // The 2048 is plain text; which hops count as too long is decided by `targetIsTooLong`, so
        // the two must agree.
        findings.push_back(pageFinding(IssueCode::redirectTargetTooLong, page,
                                       texts + " (limit 2048).",
                                       HTTPEvidence::longTargetItems(longTargets, page)));
    }
    return findings;
}

// Reports a meta refresh that leads to another address, with at most one finding per page. The
// text grows in steps: what the tag does, how Google reads the delay, whether it closes a loop,
// where the tag sits and which HTML has it.
std::vector<Finding> PageAnalyzer::checkMetaRefresh(const PageSnapshot& page) const {
    const auto redirect = page.metaRefreshRedirect();
    // A refresh can lack a target, and the code below reads the target without asking again.
    if (!redirect || !redirect->refresh.target)
        return {};
    // These are references, not copies, so `redirect` has to stay alive until the return.
    const MetaRefresh& refresh = redirect->refresh;
    const std::string& target = *refresh.target;
    // Only 1 takes the singular. For a delay of 0 this text is built but not used, as the sentence
    // then says "at once".
    const std::string delayText =
        refresh.delay == 1 ? "1 second" : number(refresh.delay) + " seconds";

    std::string detail = "<meta http-equiv=\"refresh\" content=\"" + refresh.content +
                         "\"> sends visitors to " + target;
    // Zero is the dividing line here and again in the choice of issue code at the end. Both tests
    // have to stay the same, or the text and the code would contradict each other.
    detail += refresh.delay == 0
                  ? " at once; Google reads an instant meta refresh as a permanent redirect."
                  : " after " + delayText +
                        "; Google reads a delayed meta refresh as a temporary redirect.";
    // Both halves are needed. If /a redirected to /b and /b refreshes to /a, visitors go round in
    // a circle. Without the second half, a page that refreshes to its own URL with no redirect
    // involved would be described as an HTTP redirect loop.
    if (target == page.url && page.url != page.finalURL)
        detail += " That URL redirected to this page in this scan, so the HTTP redirect and the "
                  "refresh form a loop.";
    if (!refresh.inHead)
        detail += " It is in <body>, not in <head> where Google says to place it.";
    // Adds where the tag was found, since that decides who sees it: crawlers that don't run
    // scripts get the served HTML only.
    switch (redirect->source) {
    case EvidenceSource::renderedHTML:
        detail += " Only the rendered page has it: scripts add it, so crawlers that don't run "
                  "JavaScript don't see it.";
        break;
    case EvidenceSource::rawVsRendered:
        // Tells two cases apart: the served HTML has a different redirect of its own, or the
        // reported one exists in the served HTML only. `page.raw` must be tested first, and
        // `redirectsElsewhere` must come before the comparison, because it makes sure that there
        // is a refresh to dereference.
        if (page.raw && redirectsElsewhere(page.raw->metaRefresh, page) &&
            *page.raw->metaRefresh != refresh)
            detail += " The served HTML has content=\"" + page.raw->metaRefresh->content +
                      "\" instead; the rendered page's value is reported.";
        else
            detail += " Only the served HTML has it; scripts remove it from the rendered page, "
                      "which browsers may already have acted on.";
        break;
    case EvidenceSource::rawHTML:
        // Whether both versions have the tag can be stated only if `page.raw` is set; otherwise
        // just the place it was read from is named.
        detail += page.raw ? " The served HTML and the rendered page both have it."
                           : " Read from the served HTML.";
        break;
    }
    // The target is the subject, and the source is passed along, unlike in the redirect findings
    // above, because this one is read from HTML.
    return {Finding::make(
        refresh.delay == 0 ? IssueCode::metaRefreshRedirect : IssueCode::metaRefreshDelayed,
        page.url, target, std::move(detail), redirect->source,
        FindingEvidence{HTTPEvidence::metaRefreshItems(refresh, target, redirect->source, page)})};
}

} // namespace vantorel
