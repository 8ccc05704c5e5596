#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

bool ScanRecord::readWholeSite() const {
    // Scans saved before stop reasons were kept ran their crawl out.
    const bool frontierDone = !stopReason || *stopReason == "completed";
    return ranToEnd() && frontierDone && summary && summary->pagesAnalyzed > 0 &&
           !summary->missedAPage();
}

ScanReading::Extent ScanRecord::readingExtent() const {
    const auto renderFailures =
        summary ? summary->countsByCode.find(std::string(rawValue(IssueCode::jsRenderFailed)))
                : std::map<std::string, std::int64_t>::const_iterator();
    return ScanReading::Extent{
        .ranToEnd = ranToEnd(),
        .readWholeSite = readWholeSite(),
        .readSomePage = !readNoPage(),
        .renderedEveryPage =
            renderJavaScript && summary && renderFailures == summary->countsByCode.end(),
    };
}

} // namespace vantorel
