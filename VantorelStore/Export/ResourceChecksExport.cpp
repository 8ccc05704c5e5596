/*
 * Wraps the report of a resource-check phase and writes it as one JSON object. The totals come
 * from the whole report, whereas the result list is optional and may be shortened, so the length
 * of the list must not be used as a count of checks.
 */
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelStore/Export/ExportJSON.h>
#include <VantorelStore/Export/ResourceCheckExport.h>
#include <VantorelStore/Export/ResourceChecksExport.h>
#include <VantorelStore/Export/ResourceLimitsExport.h>

#include <algorithm>

namespace vantorel {

std::optional<ResourceChecksExport> ResourceChecksExport::make(const CrawlFacts& facts,
                                                               bool includesResults) {
    if (!facts.resourceChecks)
        return std::nullopt;
    // The result limit starts absent, so a caller that wants a shorter list sets it on the
    // returned view before writing.
    return ResourceChecksExport{*facts.resourceChecks, includesResults, std::nullopt};
}

Json ResourceChecksExport::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "rule", std::string(ResourceCheckReport::rulesIdentifier));
    ExportJSON::put(json, "enabled", report.limits.enabled);
    ExportJSON::put(json, "complete", report.complete);
    ExportJSON::put(json, "inventory_capped", report.inventoryCapped);
    ExportJSON::put(json, "requests_used", report.requestsUsed);
    ExportJSON::put(json, "counted_bytes", report.countedBytes);
    ExportJSON::put(json, "references_found", report.referencesFound);
    ExportJSON::put(json, "eligible", report.eligibleCount);
    // These three counts are taken from the report by outcome group and do not change with the
    // result limit.
    ExportJSON::put(json, "checked", report.count(ResourceCheckOutcomeGroup::checked));
    ExportJSON::put(json, "failed", report.count(ResourceCheckOutcomeGroup::failed));
    ExportJSON::put(json, "not_checked", report.count(ResourceCheckOutcomeGroup::notChecked));
    ExportJSON::put(json, "outcome_counts", report.outcomeCounts);
    ExportJSON::put(json, "limits", ResourceLimitsExport{report.limits});
    if (includesResults) {
        // The number written is the smaller of the list size and the limit. With 5 results, a
        // limit of 3 writes 3, a limit of 10 writes 5 and a limit of -1 writes none. The limit is
        // raised to zero before the cast because a negative value turned into an unsigned size
        // would become huge and let the full list through.
        std::size_t written = report.results.size();
        if (resultLimit)
            written = std::min(written,
                               static_cast<std::size_t>(std::max<std::int64_t>(*resultLimit, 0)));
        Json results = Json::array();
        for (std::size_t i = 0; i < written; ++i)
            results.push_back(ResourceCheckExport::toJSON(report.results[i]));
        json["results"] = std::move(results);
        // This figure is the report's own and does not include results left out by the limit
        // above.
        ExportJSON::put(json, "skipped_results_omitted", report.skippedRecordsOmitted);
    }
    ExportJSON::put(json, "summary", report.summary());
    return json;
}

} // namespace vantorel
