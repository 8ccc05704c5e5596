#pragma once

// The record of one scan's resource-check phase: its limits, counters,
// outcome counts and the records it kept. Stored in the crawl facts.

#include <VantorelCore/HTTPFacts/ResourceCheck.h>
#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>
#include <VantorelCore/HTTPFacts/ResourceCheckOutcome.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct ResourceCheckReport {
    // Written with resource-check findings and exports.
    static constexpr std::string_view rulesIdentifier = "vantorel-resource-checks-1";
    // A stylesheet whose body is larger is reported as large.
    static constexpr std::int64_t stylesheetLargeThreshold = 2'000'000;
    // The most not-checked records without status code and redirect hop
    // that results keeps.
    static constexpr std::int64_t skippedRecordLimit = 1000;

    // Clamped, with concurrency lowered to the crawl's own when smaller.
    ResourceCheckLimits limits;
    std::int64_t requestsUsed = 0;
    std::int64_t countedBytes = 0;
    // References found on the eligible pages.
    std::int64_t referencesFound = 0;
    // Distinct resource URLs the eligible pages refer to.
    std::int64_t eligibleCount = 0;
    // Records per outcome raw value, over every candidate. Keys that are no
    // outcome are carried as stored but counted nowhere.
    std::map<std::string, std::int64_t> outcomeCounts;
    // A page's resource list was cut at a limit.
    bool inventoryCapped = false;
    // Every candidate ended in the checked group and no inventory was capped.
    bool complete = false;
    std::vector<ResourceCheck> results;
    // Not-checked records left out of results.
    std::int64_t skippedRecordsOmitted = 0;

    bool operator==(const ResourceCheckReport&) const = default;
    Json toJSON() const;
    static ResourceCheckReport fromJSON(const Json& json);

    // The first record for the URL, or null.
    const ResourceCheck* result(std::string_view url) const;

    // The resources of a group, from outcomeCounts; saturating.
    std::int64_t count(ResourceCheckOutcomeGroup group) const;

    // "120 of 150 resources checked, 3 without a response, 27 not checked
    // (20 skipped_cross_origin, 7 skipped_request_budget); 130 requests,
    // 45000 bytes counted."
    std::string summary() const;

    // A copy in which answered re-checks of single resources take the place
    // of the first stored record of the same URL. A re-check that is ok,
    // without redirects and without an exact size keeps a measured size of
    // the stored record. Counters and flags stay as they were.
    ResourceCheckReport replacingResults(const std::vector<ResourceCheck>& rechecks) const;

    // What the phase keeps of its records, in candidate order: every record
    // in the checked or failed group, every not-checked one with a status
    // code or a redirect hop, and the first skippedRecordLimit of the
    // remaining not-checked ones; outcomeCounts counts them all.
    struct KeptRecords {
        std::vector<ResourceCheck> results;
        std::int64_t skippedRecordsOmitted = 0;
        std::map<std::string, std::int64_t> outcomeCounts;
    };
    static KeptRecords keptRecords(std::vector<ResourceCheck> records);
};

} // namespace vantorel
