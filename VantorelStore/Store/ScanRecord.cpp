/*
 * Derives how much of the site a scan covered from its stored fields alone, with readWholeSite
 * combining the narrower tests.
 */
#include <VantorelCore/Page/StartPageAnswer.h>
#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

bool ScanRecord::fetchedEveryURL() const {
    // Scans saved before stop reasons were kept ran their crawl out.
    return ranToEnd() && (!stopReason || *stopReason == "completed");
}

bool ScanRecord::startPageLed() const {
    if (!startPageStatus)
        return true;
    const auto start = URL::parse(startURL);
    // Without a stored final URL the page counts as not redirected; a start URL that does not
    // parse gives false.
    return start && startPageAnswer(*startPageStatus, startPageFinalURL.value_or(startURL), scope,
                                    *start) == StartPageAnswer::page;
}

// A completed scan whose saved summary counts zero pages gives false.
bool ScanRecord::readWholeSite() const {
    return fetchedEveryURL() && summary && summary->pagesAnalyzed > 0 && !readNoPage() &&
           startPageLed();
}

ScanReading::Extent ScanRecord::readingExtent() const {
    return ScanReading::Extent{.ranToEnd = ranToEnd(), .fetchedEveryURL = fetchedEveryURL()};
}

} // namespace vantorel
