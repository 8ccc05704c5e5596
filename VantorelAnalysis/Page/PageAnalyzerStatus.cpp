// The status checks: a fetch without a response, HTTP error statuses, and
// the redirect checks every page gets.

#include <VantorelAnalysis/Evidence/HTTPEvidence.h>
#include <VantorelAnalysis/Page/PageAnalyzer.h>
#include <VantorelCore/HTTPFacts/HTTPStatusClass.h>
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/HTTPFacts/RedirectChain.h>
#include <VantorelCore/HTTPFacts/RetryAfter.h>
#include <VantorelCore/Support/Saturating.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantorel {

namespace {

// The largest integer a double holds exactly; a longer delay reads as it.
constexpr double maxDelaySeconds = 9007199254740991.0;
// Waits beyond this many seconds are counted as this many.
constexpr double maxWaitedSeconds = 1'000'000'000'000.0;

// Whole seconds, halves away from zero; below one second (a date already
// past) is 0.
std::int64_t delaySeconds(double delay) {
    // Tested before any rounding, so a delay of 0.9 gives 0 rather than 1, while 1.5 goes on to
    // the rounding below and gives 2.
    if (delay < 1)
        return 0;
    // Written as a negated "less than" because NaN fails every comparison: NaN and infinity both
    // return here and never reach the rounding.
    if (!(delay < maxDelaySeconds))
        return static_cast<std::int64_t>(maxDelaySeconds);
    return clampedInt64(std::round(delay));
}

// Turns a wait in seconds into whole milliseconds, so 0.0625 s becomes 62.5 and is stored as 63.
// The cap is applied before the multiplication, which keeps the product at 10^15 or less, well
// inside 64 bits.
std::int64_t waitedMilliseconds(double seconds) {
    // The negated test also sends NaN to 0, along with zero and negative waits.
    if (!(seconds > 0))
        return 0;
    return clampedInt64(std::round(std::min(seconds, maxWaitedSeconds) * 1000));
}

// Joins the finding's text from independent sentences in a fixed order: status text, Search
// Console reason, Retry-After, retry summary, redirect note. Each optional part brings its own
// leading space, so leaving one out leaves no gap.
std::string statusDetail(const PageSnapshot& page, Date now) {
    std::string detail = httpStatusText(page.statusCode) + ".";
    if (const auto label = searchConsoleLabel(httpStatusClass(page.statusCode)))
        detail += " Search Console Page indexing reason: \"" + std::string(*label) + "\".";
    if (page.retryAfter)
        detail += " " + RetryAfter::describe(*page.retryAfter, now) + ".";
    if (page.rateLimitRetries)
        detail += " " + page.rateLimitRetries->summary();
    // The note is joined without a space here, so any separator has to come from the note itself.
    return detail + redirectReachNote(page);
}

// The origin is a parameter because both evidence lists use this item: an answered request passes
// httpResponse, a failed fetch passes transport.
EvidenceItem finalURLItem(const PageSnapshot& page, EvidenceOrigin origin) {
    return EvidenceItem::make("final_url", "URL of the final response", EvidenceRole::observed,
                              origin, EvidenceValue::url(page.finalURL));
}

// Collects the facts behind a status finding. The status code, final URL and redirect chain are
// added for every page; the retry items appear only when the page carries them.
std::vector<EvidenceItem> statusEvidence(const PageSnapshot& page, Date now) {
    std::vector<EvidenceItem> items;
    items.push_back(EvidenceItem::make("status_code", "HTTP status", EvidenceRole::observed,
                                       EvidenceOrigin::httpResponse,
                                       EvidenceValue::integer(page.statusCode)));
    if (page.retryAfter) {
        items.push_back(EvidenceItem::make("retry_after", "Retry-After header (as received)",
                                           EvidenceRole::observed, EvidenceOrigin::httpHeader,
                                           EvidenceValue::text(*page.retryAfter)));
        // The header text is recorded above even when no delay can be read from it; only this
        // derived item is then left out.
        if (const auto delay = RetryAfter::delay(*page.retryAfter, now)) {
            items.push_back(EvidenceItem::make(
                "retry_after_seconds", "Delay left when Vantorel analyzed the scan",
                EvidenceRole::measured, EvidenceOrigin::httpHeader,
                EvidenceValue::integer(delaySeconds(*delay)), EvidenceUnit::seconds));
        }
    }
    if (page.rateLimitRetries) {
        std::vector<EvidenceRecord> attempts;
        std::int64_t number = 0;
        // Attempts are numbered from 1 in stored order. An attempt without a Retry-After header
        // gets an explicit null, so each record has the same three fields.
        for (const auto& attempt : page.rateLimitRetries->attempts) {
            attempts.push_back({
                {"attempt", EvidenceScalar::integer(++number)},
                {"retry_after", attempt.retryAfter ? EvidenceScalar::text(*attempt.retryAfter)
                                                   : EvidenceScalar::null()},
                {"waited_ms", EvidenceScalar::integer(waitedMilliseconds(attempt.waitedSeconds))},
            });
        }
        items.push_back(EvidenceItem::make("rate_limit_retries",
                                           "429 responses retried (Retry-After as received, wait)",
                                           EvidenceRole::observed, EvidenceOrigin::httpResponse,
                                           EvidenceValue::records(std::move(attempts))));
        if (const auto reason = page.rateLimitRetries->stoppedBecause) {
            items.push_back(EvidenceItem::make(
                "retry_stop_reason", "Why retrying stopped", EvidenceRole::observed,
                EvidenceOrigin::httpResponse, EvidenceValue::text(std::string(rawValue(*reason)))));
        }
    }
    items.push_back(finalURLItem(page, EvidenceOrigin::httpResponse));
    items.push_back(HTTPEvidence::redirectChainItem(page));
    return items;
}

std::vector<EvidenceItem> fetchFailureEvidence(const PageSnapshot& page) {
    std::vector<EvidenceItem> items;
    // A failure of no known kind is recorded as "other", so the evidence always names a kind.
    const TransportFailure failure =
        page.effectiveTransportFailure().value_or(TransportFailure::other);
    items.push_back(EvidenceItem::make("transport_failure", "Failure kind", EvidenceRole::observed,
                                       EvidenceOrigin::transport,
                                       EvidenceValue::text(std::string(rawValue(failure)))));
    if (page.fetchError) {
        items.push_back(EvidenceItem::make("error_message", "Error message", EvidenceRole::observed,
                                           EvidenceOrigin::transport,
                                           EvidenceValue::text(*page.fetchError)));
    }
    items.push_back(finalURLItem(page, EvidenceOrigin::transport));
    items.push_back(HTTPEvidence::redirectChainItem(page));
    return items;
}

// The code of an HTTP error status; none for the statuses without one.
std::optional<IssueCode> statusFindingCode(const PageSnapshot& page, Date now) {
    // The tests run from specific to general. 429, 403 and 401 must come before the 400 to 499
    // range, which would otherwise claim them; a 404 falls through to that range.
    const std::int64_t status = page.statusCode;
    if (status == 429)
        return IssueCode::httpRateLimited;
    if (status == 403)
        return IssueCode::httpForbidden;
    if (status == 401)
        return IssueCode::httpUnauthorized;
    if (status >= 400 && status <= 499)
        return IssueCode::httpClientError;
    // A 503 gets its own code only when its Retry-After yields a delay. Without the header, or
    // with one that yields none, it falls to the range below and becomes a plain server error.
    if (status == 503 && page.retryAfter && RetryAfter::delay(*page.retryAfter, now))
        return IssueCode::httpServiceUnavailable;
    if (status >= 500 && status <= 599)
        return IssueCode::httpServerError;
    return std::nullopt;
}

} // namespace

std::vector<Finding> PageAnalyzer::checkStatus(const PageSnapshot& page) const {
    // The clock is read once and handed to the code choice, the text and the evidence. For a
    // Retry-After given as a date, separate readings could give different delays within one
    // finding.
    const Date now = configuration.now();
    std::vector<Finding> findings;
    // Status 0 stands for a fetch that got no response. The three branches exclude each other, so
    // a page gets at most one finding from them.
    if (page.statusCode == 0) {
        findings.push_back(
            Finding::make(IssueCode::fetchFailed, page.url, "",
                          page.fetchError.value_or("No response.") + redirectReachNote(page),
                          std::nullopt, FindingEvidence{fetchFailureEvidence(page)}));
    } else if (endsOnRedirectStatus(page.statusCode)) {
        findings.push_back(checkRedirectStop(page));
    } else if (const auto code = statusFindingCode(page, now)) {
        findings.push_back(Finding::make(*code, page.url, "", statusDetail(page, now), std::nullopt,
                                         FindingEvidence{statusEvidence(page, now)}));
    }
    // Runs whatever branch was taken, so a page with an error status can also carry redirect
    // findings, which follow the status finding in the list.
    for (auto& finding : checkRedirectChain(page))
        findings.push_back(std::move(finding));
    return findings;
}

} // namespace vantorel
