/*
 * Copies a stored scan record into an export record, writes that as JSON, and provides the text
 * form of the dates. Settings, status and times are copied for every scan, while counts and the
 * JavaScript dependency depend on what the record holds. Optional fields stay empty until toJSON,
 * which then skips their keys.
 */
#include <VantorelCore/Sitemaps/W3CDatetime.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ExportScan.h>
#include <VantorelStore/Store/ScanRecord.h>

namespace vantorel {

std::string exportDateText(Date date) {
    return W3CDatetime::utcString(date);
}

ExportScan ExportScan::make(const ScanRecord& scan) {
    ExportScan result{
        .id = scan.id,
        .startUrl = scan.startURL,
        .scope = scan.scope,
        .maxPages = scan.maxPages,
        .renderJavascript = scan.renderJavaScript,
        .status = scan.status,
        .stopReason = scan.stopReason,
        .startedAt = scan.startedAt,
        .finishedAt = scan.finishedAt,
    };
    // The five counts come from one summary, so without it they stay absent instead of reading as
    // zero findings on zero pages.
    if (scan.summary) {
        result.pagesAnalyzed = scan.summary->pagesAnalyzed;
        result.critical = scan.summary->critical;
        result.high = scan.summary->high;
        result.warning = scan.summary->warning;
        result.info = scan.summary->info;
    }
    // Tested apart from the summary: either one can be exported without the other.
    if (scan.javaScriptDependency)
        result.javascriptDependency = ExportJavaScriptDependency::make(*scan.javaScriptDependency);
    return result;
}

Json ExportScan::toJSON() const {
    Json json = Json::object();
    json["id"] = id;
    json["start_url"] = startUrl;
    ExportJSON::put(json, "scope", scope);
    json["max_pages"] = maxPages;
    json["render_javascript"] = renderJavascript;
    ExportJSON::put(json, "status", status);
    ExportJSON::putIfPresent(json, "stop_reason", stopReason);
    json["started_at"] = exportDateText(startedAt);
    // exportDateText needs an actual date, so the optional is checked here before it is read.
    if (finishedAt)
        json["finished_at"] = exportDateText(*finishedAt);
    ExportJSON::putIfPresent(json, "pages_analyzed", pagesAnalyzed);
    ExportJSON::putIfPresent(json, "critical", critical);
    ExportJSON::putIfPresent(json, "high", high);
    ExportJSON::putIfPresent(json, "warning", warning);
    ExportJSON::putIfPresent(json, "info", info);
    ExportJSON::putIfPresent(json, "javascript_dependency", javascriptDependency);
    return json;
}

} // namespace vantorel
