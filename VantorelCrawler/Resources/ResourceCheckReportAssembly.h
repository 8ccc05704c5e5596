#pragma once

// Assembly of a resource-check run's report from its checks.

#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>

#include <cstdint>
#include <vector>

namespace vantorel {

// `results` are the candidates' checks in candidate order, `skippedResults`
// one check per skipped entry. The report keeps every check that says
// something (then the first ResourceCheckReport::skippedRecordLimit bare
// skipped records) and counts all of them.
ResourceCheckReport makeResourceCheckReport(const ResourceCheckLimits& limits,
                                            const ResourceInventory& inventory,
                                            std::vector<ResourceCheck> results,
                                            std::vector<ResourceCheck> skippedResults,
                                            std::int64_t requestsUsed, std::int64_t countedBytes);

// The record of a resource that was never requested.
ResourceCheck unrequestedCheck(const std::string& url,
                               const std::vector<ResourceReference::Kind>& kinds,
                               ResourceCheckOutcome outcome);

} // namespace vantorel
