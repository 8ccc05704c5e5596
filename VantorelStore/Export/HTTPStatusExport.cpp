/*
 * Derives the HTTP status view of a page and writes it as JSON. The status code yields the class
 * and the description, and the class in turn yields the search console reason. Retry-After,
 * transport failure and the retries are then taken from the page.
 */
#include <VantorelCore/HTTPFacts/HTTPStatusText.h>
#include <VantorelCore/HTTPFacts/RetryAfter.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/HTTPStatusExport.h>

namespace vantorel {

// The wait is written for each attempt, while retry_after appears only if the attempt recorded
// one.
Json HTTPStatusExport::Retries::Attempt::toJSON() const {
    Json json = Json::object();
    ExportJSON::putIfPresent(json, "retry_after", retryAfter);
    ExportJSON::put(json, "waited_seconds", waitedSeconds);
    return json;
}

Json HTTPStatusExport::Retries::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "attempts", attempts);
    ExportJSON::putIfPresent(json, "stopped_because", stoppedBecause);
    return json;
}

HTTPStatusExport HTTPStatusExport::make(const PageSnapshot& page) {
    HTTPStatusExport view;
    view.statusCode = page.statusCode;
    view.statusClass = httpStatusClass(page.statusCode);
    view.description = httpStatusText(page.statusCode);
    // Reads the class set just above, so it must come after that assignment; a class without a
    // label leaves the reason null.
    if (const auto label = searchConsoleLabel(view.statusClass))
        view.searchConsoleReason = std::string(*label);
    // The value is exported as recorded even if no delay can be read from it; retry_after_valid is
    // then false. With no value, both keys are null.
    view.retryAfter = page.retryAfter;
    // Only whether a delay results matters, so any fixed reference time serves.
    if (page.retryAfter)
        view.retryAfterValid = RetryAfter::delay(*page.retryAfter, Date{}).has_value();
    view.transportFailure = page.effectiveTransportFailure();
    // A page with a retry record gets a Retries object even if its attempt list is empty; only a
    // page without the record exports null.
    if (page.rateLimitRetries) {
        Retries retries;
        for (const auto& attempt : page.rateLimitRetries->attempts)
            retries.attempts.push_back({attempt.retryAfter, attempt.waitedSeconds});
        retries.stoppedBecause = page.rateLimitRetries->stoppedBecause;
        view.rateLimitRetries = std::move(retries);
    }
    return view;
}

Json HTTPStatusExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "status_code", statusCode);
    ExportJSON::put(json, "status_class", statusClass);
    ExportJSON::put(json, "description", description);
    ExportJSON::put(json, "search_console_reason", searchConsoleReason);
    ExportJSON::put(json, "retry_after", retryAfter);
    ExportJSON::put(json, "retry_after_valid", retryAfterValid);
    ExportJSON::put(json, "transport_failure", transportFailure);
    ExportJSON::put(json, "rate_limit_retries", rateLimitRetries);
    return json;
}

} // namespace vantorel
