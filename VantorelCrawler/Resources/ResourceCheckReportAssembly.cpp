#include <VantorelCrawler/Resources/ResourceCheckReportAssembly.h>

#include <algorithm>

namespace vantorel {

namespace {

bool isBareSkippedRecord(const ResourceCheck& check) {
    return outcomeGroup(check.outcome) == ResourceCheckOutcomeGroup::notChecked &&
           !check.statusCode && !check.isRedirected();
}

} // namespace

ResourceCheck unrequestedCheck(const std::string& url,
                               const std::vector<ResourceReference::Kind>& kinds,
                               ResourceCheckOutcome outcome) {
    ResourceCheck check;
    check.url = url;
    check.kinds = kinds;
    check.outcome = outcome;
    check.size = ResourceSize::notRequested;
    return check;
}

ResourceCheckReport makeResourceCheckReport(const ResourceCheckLimits& limits,
                                            const ResourceInventory& inventory,
                                            std::vector<ResourceCheck> results,
                                            std::vector<ResourceCheck> skippedResults,
                                            std::int64_t requestsUsed, std::int64_t countedBytes) {
    std::vector<ResourceCheck> all = std::move(results);
    all.insert(all.end(), std::make_move_iterator(skippedResults.begin()),
               std::make_move_iterator(skippedResults.end()));

    ResourceCheckReport report;
    report.limits = limits;
    report.requestsUsed = requestsUsed;
    report.countedBytes = countedBytes;
    report.referencesFound = inventory.referencesFound;
    report.eligibleCount =
        static_cast<std::int64_t>(inventory.candidates.size() + inventory.skipped.size());
    report.inventoryCapped = inventory.inventoryCapped;
    report.complete =
        !inventory.inventoryCapped && std::ranges::all_of(all, [](const ResourceCheck& check) {
            return isChecked(check.outcome);
        });

    auto kept = ResourceCheckReport::keptRecords(std::move(all));
    // The checks that say something come first, then the bare skipped records.
    std::ranges::stable_partition(
        kept.results, [](const ResourceCheck& check) { return !isBareSkippedRecord(check); });
    report.results = std::move(kept.results);
    report.skippedRecordsOmitted = kept.skippedRecordsOmitted;
    report.outcomeCounts = std::move(kept.outcomeCounts);
    return report;
}

} // namespace vantorel
