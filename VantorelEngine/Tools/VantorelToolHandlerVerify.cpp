/*
 * Fetches the given URLs again and reports their findings as JSON, in one of two shapes. Without a
 * scan_id each result simply lists its findings; with one, they are split into resolved, remaining
 * and introduced against the stored scan, and totals are added. The engine does the comparing,
 * while the code here pairs each finding with the page state it describes. The maps of those
 * states must be complete before the loop over the results reads them.
 */
#include <VantorelEngine/Tools/VantorelToolHandler.h>
#include <VantorelStore/Export/ResourceCheckExport.h>

#include <algorithm>

namespace vantorel {

JSONValue VantorelToolHandler::verifyURLs(const Arguments& arguments, std::stop_token stop) const {
    const std::vector<URL> urls = urlList("urls", arguments, maximumVerifiedURLs);
    const auto scanID = optionalString("scan_id", arguments);
    const auto renderJavaScript = boolean("render_javascript", arguments);

    const VerificationReport report =
        engine().verify(urls, scanID, renderJavaScript, std::move(stop));
    IndexabilityByURL stored;
    if (scanID)
        stored = *engine().store().indexability(*scanID);
    // Findings as the fetch found their page; elsewhere as the scan stored it.
    IndexabilityByURL fresh = stored;
    // A fetched page replaces its stored entry, and pages not fetched keep theirs. The key is the
    // snapshot's own URL, not check.url. Without a scan_id stored is empty, so fresh holds fetched
    // pages only.
    for (const auto& check : report.checks) {
        if (const PageSnapshot* page = check.outcome.page())
            fresh.insert_or_assign(page->url, PageIndexability::forPage(*page));
    }
    // Findings not checked describe their page as stored, or as fetched
    // where the stored scan never reached it.
    IndexabilityByURL notCheckedPages = stored;
    // insert leaves existing entries alone, so here the stored state wins, the reverse of fresh.
    notCheckedPages.insert(fresh.begin(), fresh.end());

    std::int64_t resolved = 0, remaining = 0, introduced = 0;
    // Only where some URL could not be checked, so other answers keep their form.
    std::optional<std::int64_t> notChecked;
    JSONValue::Array results;
    for (const auto& check : report.checks) {
        JSONValue result = fetchOutcomeJSON(check.outcome);
        auto& object = *result.objectValue();
        object["url"] = check.url;
        if (!scanID) {
            object["findings"] = findingListJSON(check.findings, fresh);
        } else {
            // A resolved finding is absent from the new fetch, so it is shown with the stored page
            // state; the other two lists use the fresh one.
            object["resolved"] = findingListJSON(check.resolved, stored);
            object["remaining"] = findingListJSON(check.remaining, fresh);
            object["introduced"] = findingListJSON(check.introduced, fresh);
            resolved += static_cast<std::int64_t>(check.resolved.size());
            remaining += static_cast<std::int64_t>(check.remaining.size());
            introduced += static_cast<std::int64_t>(check.introduced.size());
            if (check.notChecked) {
                object["not_checked"] = findingListJSON(*check.notChecked, notCheckedPages);
                // The count begins at the first URL that has such a list: lists of 2 and 3
                // findings give 5. With no list it stays empty, and totals gets no not_checked
                // key.
                notChecked =
                    notChecked.value_or(0) + static_cast<std::int64_t>(check.notChecked->size());
            }
            if (check.notInStoredScan)
                object["note"] = std::string(notInStoredScanNote);
        }
        results.push_back(std::move(result));
    }
    // Past this return scanID holds a value, which *scanID below relies on.
    if (!scanID)
        return JSONValue::object({{"results", std::move(results)}});

    JSONValue::Array rechecks;
    const std::size_t listed = std::min(report.resourceRechecks.size(), listedEntriesLimit);
    for (std::size_t i = 0; i < listed; ++i)
        rechecks.push_back(jsonValue(ResourceCheckExport::toJSON(report.resourceRechecks[i])));
    // These sums cover the per-URL lists only; the findings under resolved_elsewhere and
    // introduced_elsewhere are not counted.
    JSONValue totals = JSONValue::object(
        {{"resolved", resolved}, {"remaining", remaining}, {"introduced", introduced}});
    if (notChecked)
        (*totals.objectValue())["not_checked"] = *notChecked;
    return JSONValue::object({
        {"results", std::move(results)},
        {"scan_id", *scanID},
        {"totals", std::move(totals)},
        {"resolved_elsewhere", findingListJSON(report.resolvedElsewhere, stored)},
        {"introduced_elsewhere", findingListJSON(report.introducedElsewhere, fresh)},
        {"resource_rechecks", std::move(rechecks)},
        {"note", "Compared with the stored scan, which is not modified. Run scan_website again to "
                 "save a new baseline."},
    });
}

} // namespace vantorel
