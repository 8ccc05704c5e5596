/*
 * Starts scans, lists them and writes the record of a scan as JSON. scanWebsite turns its
 * arguments into a ScanRequest, hands it to the engine and answers with the scan's record and a
 * hint on what to call next, without waiting for the end. listScans reads records from the store,
 * filtered by host. Both write records through scanJSON, so a scan has the same basic fields in
 * either answer.
 */
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelStore/Export/ExportJavaScriptDependency.h>
#include <VantorelStore/Export/ExportScan.h>

namespace vantorel {

namespace {

using ToolAnswerJSON::orNull;

} // namespace

JSONValue VantorelToolHandler::scanWebsite(const Arguments& arguments) const {
    // The three optional settings start empty and stay empty when their arguments are left out; no
    // default is chosen here.
    ScanRequest request{requiredWebsiteURL("url", arguments), std::nullopt, std::nullopt,
                        std::nullopt};
    if (const auto scope = optionalString("scope", arguments)) {
        request.scope = fromRawValue<CrawlScope>(*scope);
        // Reached only when a scope was given, so an empty value means an unknown text and not a
        // missing argument.
        if (!request.scope)
            throw ArgumentError("scope must be one of host, subdomains, path.");
    }
    request.maxPages =
        integer("max_pages", arguments, ScanRequest::minimumMaxPages, ScanRequest::maximumMaxPages);
    request.renderJavaScript = boolean("render_javascript", arguments);

    // Answers as soon as the scan row exists; the scan runs on.
    const StartedScan started = engine().start(request);
    JSONValue answer = scanJSON(started.record);
    // Refers to the object inside answer, so the keys set below land in the returned value. The
    // pointer can be followed because scanJSON returns an object in every case.
    auto& object = *answer.objectValue();
    object["already_running"] = started.alreadyRunning;
    object["hint"] = started.alreadyRunning
                         ? "A scan of this website is already running; this is its id. Poll "
                           "get_scan_summary."
                         : "The scan runs in the background. Poll get_scan_summary until status "
                           "is no longer running, then call get_seo_issues.";
    return answer;
}

JSONValue VantorelToolHandler::listScans(const Arguments& arguments) const {
    // Without a limit 20 scans are asked for; 1 and 100 are the bounds given to the argument
    // reader.
    const std::int64_t limit = integer("limit", arguments, 1, 100).value_or(20);
    std::optional<std::string> host;
    if (const auto website = optionalString("website", arguments)) {
        // An address that does not parse filters by its text as written.
        host = *website;
        try {
            const URL parsed = SiteURL::parse(*website);
            if (parsed.host())
                host = *parsed.host();
        } catch (const SiteURL::ParseError&) {
        }
    }
    JSONValue::Array scans;
    for (const auto& record : engine().store().scans(std::nullopt, host, limit))
        scans.push_back(scanJSON(record));
    return JSONValue::object({{"scans", std::move(scans)}});
}

std::string VantorelToolHandler::isoDate(Date date) {
    // The exports' form: the fraction of a second dropped.
    return exportDateText(date);
}

JSONValue VantorelToolHandler::scanJSON(const ScanRecord& record) {
    // Optional fields are written as null when unset, so these keys are present for every scan.
    // The finish date is formatted only when there is one.
    JSONValue::Object object{
        {"scan_id", record.id},
        {"project_id", record.projectID},
        {"start_url", record.startURL},
        {"scope", rawValue(record.scope)},
        {"max_pages", record.maxPages},
        {"render_javascript", record.renderJavaScript},
        {"status", rawValue(record.status)},
        {"stop_reason", orNull(record.stopReason)},
        {"error", orNull(record.error)},
        {"started_at", isoDate(record.startedAt)},
        {"finished_at",
         orNull(record.finishedAt ? std::optional(isoDate(*record.finishedAt)) : std::nullopt)},
        {"javascript_dependency", record.javaScriptDependency
                                      ? javaScriptDependencyJSON(*record.javaScriptDependency)
                                      : JSONValue(nullptr)},
    };
    // These two keys are left out, not set to null, while the record has no summary. Readers have
    // to test for the key itself.
    if (const auto& summary = record.summary) {
        object.emplace("pages_analyzed", summary->pagesAnalyzed);
        object.emplace("counts", JSONValue::object({
                                     {"critical", summary->critical},
                                     {"high", summary->high},
                                     {"warning", summary->warning},
                                     {"info", summary->info},
                                     {"total", summary->totalFindings()},
                                 }));
    }
    return object;
}

JSONValue VantorelToolHandler::javaScriptDependencyJSON(const JavaScriptDependency& dependency) {
    // The exports' record; a threshold that is no number, which no stored
    // scan holds, would leave it unwritable.
    try {
        // Only a failed encoding becomes null here; other exceptions pass on to the caller.
        return jsonValue(ExportJavaScriptDependency::make(dependency));
    } catch (const EncodeError&) {
        return nullptr;
    }
}

} // namespace vantorel
