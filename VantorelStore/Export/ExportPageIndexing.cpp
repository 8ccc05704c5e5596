/*
 * Converts an indexing status into its export record and writes it, alone or nested in the entry
 * of a blocked URL.
 */
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ExportPageIndexing.h>

namespace vantorel {

ExportPageIndexing ExportPageIndexing::make(const PageIndexingStatus& status) {
    // The label and the Google flag are both derived from the winning status, so the three agree.
    // The label function needs its namespace because the field of the same name hides it here.
    return {
        .status = status.status,
        .label = std::string(vantorel::label(status.status)),
        .googleLabel = hasGoogleLabel(status.status),
        .statuses = status.statuses,
        .qualifiers = status.qualifiers,
        .notEvaluated = status.notEvaluated,
    };
}

Json ExportPageIndexing::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "status", status);
    ExportJSON::put(json, "label", label);
    ExportJSON::put(json, "google_label", googleLabel);
    ExportJSON::put(json, "statuses", statuses);
    ExportJSON::put(json, "qualifiers", qualifiers);
    ExportJSON::put(json, "not_evaluated", notEvaluated);
    return json;
}

Json ExportBlockedURL::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "url", url);
    // Nested as an object through the record's own toJSON.
    ExportJSON::put(json, "page_indexing", pageIndexing);
    return json;
}

} // namespace vantorel
