/*
 * Writes the findings of a scan as CSV, one line per finding after a fixed header. The form over
 * lists in memory and the form over the store differ in where their Sources come from and in
 * whether the writer has a sink; both then share one function that receives findings through a
 * callback and turns each into cells. Cells meet their columns by position alone, so the header
 * array and the cell list must change together.
 */
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelStore/Export/CSVWriter.h>
#include <VantorelStore/Export/ScanExporter.h>
#include <VantorelStore/Store/ScanRecord.h>
#include <VantorelStore/Store/ScanStore.h>

namespace vantorel {

namespace {

std::string booleanCell(bool value) {
    return value ? "true" : "false";
}

template <std::size_t N>
std::vector<std::string> headerCells(const std::array<std::string_view, N>& names) {
    return {names.begin(), names.end()};
}

} // namespace

std::string ScanExporter::csvText(const std::vector<std::string>& header,
                                  const std::vector<std::vector<std::string>>& rows) {
    CSVWriter writer;
    writer.line(header);
    // Rows go out as given; their length is not compared with the header's here.
    for (const auto& row : rows)
        writer.line(row);
    return writer.finish();
}

std::vector<std::string> ScanExporter::findingCells(const Finding& finding,
                                                    const IndexabilityByURL& indexability) {
    const IssueDescriptor& about = descriptor(finding.code);
    const auto context = PageIndexability::context(finding, indexability);
    std::string evidence;
    if (finding.evidence) {
        // Only EncodeError is absorbed; other exceptions pass to the caller.
        try {
            evidence = finding.evidence->jsonText();
        } catch (const EncodeError&) {
            // The row goes out without its evidence rather than not at all.
        }
    }
    // Same order as findingsCSVHeader. Without an indexability context both page cells are empty,
    // which keeps an unknown page apart from one known not to be indexable ("false").
    return {
        std::string(rawValue(finding.severity)),
        std::string(rawValue(finding.code)),
        about.title,
        finding.url,
        finding.subject,
        finding.detail,
        about.remediation,
        finding.source ? std::string(rawValue(*finding.source)) : std::string(),
        std::string(rawValue(about.category)),
        booleanCell(isAgentRelevant(finding.code)),
        context ? booleanCell(context->isIndexable()) : std::string(),
        context ? context->joinedReasonCodes() : std::string(),
        std::move(evidence),
    };
}

std::string ScanExporter::findingsCSV(const std::vector<Finding>& findings,
                                      const std::vector<PageSnapshot>& pages) {
    CSVWriter writer;
    writeFindingsCSV(writer, sourcesOf(&findings, pages));
    return writer.finish();
}

void ScanExporter::findingsCSV(ScanStore& store, const ScanRecord& scan, const ByteSink& sink) {
    CSVWriter writer(sink);
    // With null facts the sources skip the link places and indexing statuses, which no findings
    // column uses.
    writeFindingsCSV(writer, sourcesOf(store, scan, nullptr));
    writer.finish();
}

void ScanExporter::writeFindingsCSV(CSVWriter& writer, const Sources& sources) {
    writer.line(headerCells(findingsCSVHeader));
    sources.findings(
        [&](const Finding& finding) { writer.line(findingCells(finding, *sources.indexability)); });
}

} // namespace vantorel
