#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

bool ScanRecord::readWholeSite() const {
    // Scans saved before stop reasons were kept ran their crawl out.
    const bool frontierDone = !stopReason || *stopReason == "completed";
    return ranToEnd() && frontierDone && summary && summary->pagesAnalyzed > 0 &&
           !summary->missedAPage();
}

ScanReading::Extent ScanRecord::readingExtent() const {
    const bool renderFailed =
        summary && summary->countsByCode.contains(std::string(rawValue(IssueCode::jsRenderFailed)));
    return ScanReading::Extent{
        .ranToEnd = ranToEnd(),
        .readWholeSite = readWholeSite(),
        .readSomePage = !readNoPage(),
        .renderedEveryPage = renderJavaScript && summary && !renderFailed,
    };
}

} // namespace vantorel
