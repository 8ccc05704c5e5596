/*
 * Builds the errors the engine throws when it refuses a request. Each factory passes its case,
 * with an address, scan id or number where the message needs one, to the one constructor. That
 * turns them into the finished sentence for the Error base and also keeps them as separate values.
 */
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Engine/ScanEngineError.h>
#include <VantorelEngine/Engine/ScanRequest.h>

namespace vantorel {

namespace {

std::string describe(ScanEngineError::Case errorCase, const std::string& text,
                     std::int64_t number) {
    using Case = ScanEngineError::Case;
    switch (errorCase) {
    case Case::invalidURL:
        return "Not a valid http(s) URL: " + text;
    case Case::maxPagesOutOfRange:
        return "max_pages must be between 1 and " +
               Text::integerText(ScanRequest::maximumMaxPages) + "; got " +
               Text::integerText(number) + ".";
    case Case::tooManyRunningScans:
        return Text::integerText(number) +
               " scans are already running. Wait for one to finish or cancel it.";
    case Case::scanStillRunning:
        return "Scan " + text + " is still running; its results are not available yet.";
    case Case::urlOutsideScanScope:
        return text + " is outside the scan's crawl scope.";
    case Case::javaScriptRenderingUnavailable:
        return "JavaScript rendering is not available in this build.";
    case Case::applicationQuitting:
        return "Vantorel is quitting, so it starts no new scans or fetches. Try again after "
               "Vantorel has restarted.";
    }
    // Reached only by a value that no branch above handles, so a new case without its own branch
    // shows this general text.
    return Error::unexpectedText;
}

} // namespace

// The base is initialised before the members, so describe() reads the text before the move into
// m_text empties it.
ScanEngineError::ScanEngineError(Case errorCase, std::string text, std::int64_t number)
    : Error(describe(errorCase, text, number))
    , m_case(errorCase)
    , m_text(std::move(text))
    , m_number(number) {}

ScanEngineError ScanEngineError::invalidURL(std::string address) {
    return ScanEngineError(Case::invalidURL, std::move(address), 0);
}

// Takes the refused value, which start() may have filled in from the defaults when the request
// named none.
ScanEngineError ScanEngineError::maxPagesOutOfRange(std::int64_t maxPages) {
    return ScanEngineError(Case::maxPagesOutOfRange, {}, maxPages);
}

// start() passes its limit, not a count; with a limit of 3, two running scans and one being
// started already give 3.
ScanEngineError ScanEngineError::tooManyRunningScans(std::int64_t limit) {
    return ScanEngineError(Case::tooManyRunningScans, {}, limit);
}

ScanEngineError ScanEngineError::scanStillRunning(std::string scanID) {
    return ScanEngineError(Case::scanStillRunning, std::move(scanID), 0);
}

ScanEngineError ScanEngineError::urlOutsideScanScope(std::string address) {
    return ScanEngineError(Case::urlOutsideScanScope, std::move(address), 0);
}

ScanEngineError ScanEngineError::javaScriptRenderingUnavailable() {
    return ScanEngineError(Case::javaScriptRenderingUnavailable, {}, 0);
}

// The description can also end up in the store, as the error of an unstarted scan whose row could
// not be deleted.
ScanEngineError ScanEngineError::applicationQuitting() {
    return ScanEngineError(Case::applicationQuitting, {}, 0);
}

} // namespace vantorel
