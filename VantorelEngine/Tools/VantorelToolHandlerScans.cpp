#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelEngine/Tools/ArgumentError.h>
#include <VantorelEngine/Tools/ToolAnswerJSON.h>
#include <VantorelEngine/Tools/VantorelToolHandler.h>

#include <chrono>
#include <cmath>

namespace vantorel {

namespace {

using ToolAnswerJSON::orNull;

std::string padded(std::int64_t value, std::size_t width) {
    std::string text = Text::integerText(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

} // namespace

JSONValue VantorelToolHandler::scanWebsite(const Arguments& arguments) const {
    ScanRequest request{requiredWebsiteURL("url", arguments), std::nullopt, std::nullopt,
                        std::nullopt};
    if (const auto scope = optionalString("scope", arguments)) {
        request.scope = fromRawValue<CrawlScope>(*scope);
        if (!request.scope)
            throw ArgumentError("scope must be one of host, subdomains, path.");
    }
    request.maxPages =
        integer("max_pages", arguments, ScanRequest::minimumMaxPages, ScanRequest::maximumMaxPages);
    request.renderJavaScript = boolean("render_javascript", arguments);

    // Answers as soon as the scan row exists; the scan runs on.
    const StartedScan started = engine().start(request);
    JSONValue answer = scanJSON(started.record);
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
    using namespace std::chrono;
    // Fractions of a second are dropped, as the exports drop them.
    const auto seconds = floor<std::chrono::seconds>(date);
    const auto day = floor<days>(seconds);
    const year_month_day calendar{day};
    const hh_mm_ss time{seconds - day};
    return padded(static_cast<int>(calendar.year()), 4) + "-" +
           padded(static_cast<unsigned>(calendar.month()), 2) + "-" +
           padded(static_cast<unsigned>(calendar.day()), 2) + "T" +
           padded(time.hours().count(), 2) + ":" + padded(time.minutes().count(), 2) + ":" +
           padded(time.seconds().count(), 2) + "Z";
}

JSONValue VantorelToolHandler::scanJSON(const ScanRecord& record) {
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
    JSONValue::Array templates;
    for (const auto& entry : dependency.templates) {
        templates.push_back(JSONValue::object({
            {"pattern", entry.pattern},
            {"compared_pages", entry.comparedPages},
            {"affected_pages", entry.affectedPages},
        }));
    }
    JSONValue::Array examples(dependency.examples.begin(), dependency.examples.end());
    return JSONValue::object({
        {"relies_on_javascript", dependency.reliesOnJavaScript()},
        {"compared_pages", dependency.comparedPages},
        {"affected_pages", dependency.affectedPages},
        // Three decimals, halves away from zero.
        {"share", std::round(dependency.share() * 1000.0) / 1000.0},
        {"threshold", dependency.threshold},
        {"templates", std::move(templates)},
        {"examples", std::move(examples)},
    });
}

} // namespace vantorel
