/*
 * Flattens one missing-page probe into a record and writes that record as JSON. The exports
 * function walks the stored probes and calls make for each; make fills the record in stages, and
 * toJSON later writes whatever was filled. Probe-level values are set first, response values only
 * if a response exists, and page values only for an HTML answer with a measured text length. Each
 * early return therefore leaves the later optional fields absent, which is how a reader can tell
 * how far the probe got.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/MissingPageProbeExport.h>

namespace vantorel {

Json MissingPageProbeExport::Hop::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "status_code", statusCode);
    return json;
}

Json MissingPageProbeExport::ScriptTarget::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "status_code", statusCode);
    return json;
}

MissingPageProbeExport MissingPageProbeExport::make(const MissingPageProbe& probe) {
    // The two derived answers, success for missing pages and template usability, are asked of the
    // probe here and stored as plain booleans, so they have a value even when there is no
    // response.
    MissingPageProbeExport view{.origin = probe.origin,
                                .url = probe.url,
                                .outcome = probe.outcome,
                                .returnsSuccessForMissingPages =
                                    probe.returnsSuccessForMissingPages(),
                                .templateUsable = probe.missingPageTemplate().has_value()};
    // This must stay ahead of the response check below: a probe with a script target but no
    // response would otherwise lose it.
    if (probe.scriptTarget)
        view.scriptTarget = ScriptTarget{probe.scriptTarget->url, probe.scriptTarget->statusCode};
    if (!probe.response)
        return view;

    const PageSnapshot& response = *probe.response;
    // A response with status 0 still gets a status code of 0 here, whereas a probe without a
    // response leaves the field absent. The two cases stay distinct in the export.
    view.statusCode = response.statusCode;
    view.statusClass = httpStatusClass(response.statusCode);
    view.finalURL = response.finalURL;
    for (const auto& hop : response.redirects)
        view.redirects.push_back({hop.url, hop.statusCode});
    view.contentType = response.contentType;
    view.fetchError = response.fetchError;
    view.transportFailure = response.effectiveTransportFailure();

    // Only an HTML answer whose text was measured has values worth comparing.
    if (!response.isHTML() || !response.textLength)
        return view;
    view.title = response.title;
    // Headings are scanned in stored order and the scan stops at the first level 1. For levels 2,
    // 1, 1 the second entry is taken and the third ignored. An h1 with empty text also ends the
    // search, giving an empty string, while a page with no h1 leaves the field absent.
    for (const auto& heading : response.headings) {
        if (heading.level == 1) {
            view.h1 = heading.text;
            break;
        }
    }
    view.textLength = response.textLength;
    view.valuesSource =
        response.wasRendered() ? EvidenceSource::renderedHTML : EvidenceSource::rawHTML;
    view.noindex = response.isNoindexInAnyVersion();
    view.renderedURL = response.renderedURL;
    return view;
}

std::optional<std::vector<MissingPageProbeExport>>
MissingPageProbeExport::exports(const CrawlFacts& facts) {
    // An absent list and an empty one mean different things: no stored probes gives nullopt, while
    // a stored list of zero probes gives an empty vector.
    if (!facts.missingPageProbes)
        return std::nullopt;
    std::vector<MissingPageProbeExport> views;
    views.reserve(facts.missingPageProbes->size());
    for (const auto& probe : *facts.missingPageProbes)
        views.push_back(make(probe));
    return views;
}

Json MissingPageProbeExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "origin", origin);
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "outcome", outcome);
    ExportJSON::put(json, "returns_success_for_missing_pages", returnsSuccessForMissingPages);
    ExportJSON::put(json, "status_code", statusCode);
    ExportJSON::put(json, "status_class", statusClass);
    ExportJSON::put(json, "final_url", finalURL);
    ExportJSON::put(json, "redirects", redirects);
    ExportJSON::put(json, "content_type", contentType);
    ExportJSON::put(json, "fetch_error", fetchError);
    ExportJSON::put(json, "transport_failure", transportFailure);
    ExportJSON::put(json, "title", title);
    ExportJSON::put(json, "h1", h1);
    ExportJSON::put(json, "text_length", textLength);
    ExportJSON::put(json, "values_source", valuesSource);
    ExportJSON::put(json, "noindex", noindex);
    ExportJSON::put(json, "rendered_url", renderedURL);
    ExportJSON::put(json, "script_target", scriptTarget);
    ExportJSON::put(json, "template_usable", templateUsable);
    return json;
}

} // namespace vantorel
