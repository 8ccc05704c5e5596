#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelCore/Text/Wording.h>

#include <algorithm>
#include <utility>

namespace vantorel {

Json ResourceCheckReport::toJSON() const {
    Json json = Json::object();
    json::put(json, "limits", limits);
    json::put(json, "requestsUsed", requestsUsed);
    json::put(json, "countedBytes", countedBytes);
    json::put(json, "referencesFound", referencesFound);
    json::put(json, "eligibleCount", eligibleCount);
    json::put(json, "outcomeCounts", outcomeCounts);
    json::put(json, "inventoryCapped", inventoryCapped);
    json::put(json, "complete", complete);
    json::put(json, "results", results);
    json::put(json, "skippedRecordsOmitted", skippedRecordsOmitted);
    return json;
}

ResourceCheckReport ResourceCheckReport::fromJSON(const Json& json) {
    ResourceCheckReport report;
    report.limits = json::required<ResourceCheckLimits>(json, "limits");
    report.requestsUsed = json::required<std::int64_t>(json, "requestsUsed");
    report.countedBytes = json::required<std::int64_t>(json, "countedBytes");
    report.referencesFound = json::required<std::int64_t>(json, "referencesFound");
    report.eligibleCount = json::required<std::int64_t>(json, "eligibleCount");
    report.outcomeCounts =
        json::required<std::map<std::string, std::int64_t>>(json, "outcomeCounts");
    report.inventoryCapped = json::required<bool>(json, "inventoryCapped");
    report.complete = json::required<bool>(json, "complete");
    report.results = json::required<std::vector<ResourceCheck>>(json, "results");
    report.skippedRecordsOmitted = json::required<std::int64_t>(json, "skippedRecordsOmitted");
    return report;
}

const ResourceCheck* ResourceCheckReport::result(std::string_view url) const {
    const auto it = std::ranges::find(results, url, &ResourceCheck::url);
    return it == results.end() ? nullptr : &*it;
}

std::int64_t ResourceCheckReport::count(ResourceCheckOutcomeGroup group) const {
    std::int64_t total = 0;
    for (const auto& [raw, value] : outcomeCounts) {
        const auto outcome = fromRawValue<ResourceCheckOutcome>(raw);
        if (outcome && outcomeGroup(*outcome) == group)
            total = saturatingAdd(total, value);
    }
    return total;
}

std::string ResourceCheckReport::summary() const {
    if (!limits.enabled)
        return "Resource checks off: " + Text::countedText(eligibleCount, "resource", "resources") +
               " not checked.";

    std::string text = std::to_string(count(ResourceCheckOutcomeGroup::checked)) + " of " +
                       Text::countedText(eligibleCount, "resource", "resources") + " checked";
    if (const auto failed = count(ResourceCheckOutcomeGroup::failed); failed > 0)
        text += ", " + std::to_string(failed) + " without a response";
    if (const auto notChecked = count(ResourceCheckOutcomeGroup::notChecked); notChecked > 0) {
        std::vector<std::pair<ResourceCheckOutcome, std::int64_t>> breakdown;
        for (const auto& [raw, value] : outcomeCounts) {
            const auto outcome = fromRawValue<ResourceCheckOutcome>(raw);
            if (outcome && outcomeGroup(*outcome) == ResourceCheckOutcomeGroup::notChecked &&
                value >= 1)
                breakdown.emplace_back(*outcome, value);
        }
        std::ranges::sort(breakdown, {}, &std::pair<ResourceCheckOutcome, std::int64_t>::first);
        text += ", " + std::to_string(notChecked) + " not checked (";
        for (std::size_t i = 0; i < breakdown.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += std::to_string(breakdown[i].second) + " " +
                    std::string(rawValue(breakdown[i].first));
        }
        text += ")";
    }
    text += "; " + std::to_string(requestsUsed) + " requests, " + std::to_string(countedBytes) +
            " bytes counted";
    if (inventoryCapped)
        text += "; a page's resource list was capped";
    return text + ".";
}

ResourceCheckReport
ResourceCheckReport::replacingResults(const std::vector<ResourceCheck>& rechecks) const {
    ResourceCheckReport report = *this;
    for (const auto& recheck : rechecks) {
        if (!recheck.isAnswered())
            continue;
        const auto stored = std::ranges::find(report.results, recheck.url, &ResourceCheck::url);
        if (stored == report.results.end())
            continue;
        ResourceCheck replacement = recheck;
        if (recheck.outcome == ResourceCheckOutcome::ok && !recheck.isRedirected() &&
            recheck.size != ResourceSize::exact && isMeasured(stored->size)) {
            replacement.size = stored->size;
            replacement.countedBytes = stored->countedBytes;
        }
        *stored = std::move(replacement);
    }
    return report;
}

ResourceCheckReport::KeptRecords
ResourceCheckReport::keptRecords(std::vector<ResourceCheck> records) {
    KeptRecords kept;
    std::int64_t bareSkippedKept = 0;
    for (auto& record : records) {
        auto& tally = kept.outcomeCounts[std::string(rawValue(record.outcome))];
        tally = saturatingAdd<std::int64_t>(tally, 1);
        const bool bareSkipped =
            outcomeGroup(record.outcome) == ResourceCheckOutcomeGroup::notChecked &&
            !record.statusCode && !record.isRedirected();
        if (bareSkipped) {
            if (bareSkippedKept == skippedRecordLimit) {
                kept.skippedRecordsOmitted =
                    saturatingAdd<std::int64_t>(kept.skippedRecordsOmitted, 1);
                continue;
            }
            ++bareSkippedKept;
        }
        kept.results.push_back(std::move(record));
    }
    return kept;
}

} // namespace vantorel
