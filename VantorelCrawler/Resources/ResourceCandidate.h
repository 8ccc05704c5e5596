#pragma once

// Which referenced resources a resource-check run requests, and in what
// order. Only resources on the origin of a page that refers to them are
// requested, at most maxCandidatesPerPage per page, best-ranked first
// (stylesheets, then scripts, then images), taking the pages' selections in
// turns so every page's most important resources come first.

#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>
#include <VantorelCore/HTTPFacts/ResourceCheckLimits.h>
#include <VantorelCore/HTTPFacts/ResourceCheckOutcome.h>
#include <VantorelCore/HTTPFacts/ResourceReference.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelCore/Site/CrawlScope.h>
#include <VantorelCore/URL/URL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

struct ResourceInventory;

// One URL that will be requested.
struct ResourceCandidate {
    // As the page snapshot recorded it.
    std::string url;
    // Every kind under which an eligible page referred to it, once each, in
    // kind order.
    std::vector<ResourceReference::Kind> kinds;

    bool operator==(const ResourceCandidate&) const = default;

    // Pure. `limits` are already clamped.
    static ResourceInventory gather(const std::vector<ResourceCheckCoverage::Page>& pages,
                                    const URL& startURL, CrawlScope scope,
                                    const ResourceCheckLimits& limits);
    static ResourceInventory gather(const std::vector<PageSnapshot>& pages, const URL& startURL,
                                    CrawlScope scope, const ResourceCheckLimits& limits);
};

// One referenced URL that will not be requested.
struct SkippedResource {
    std::string url;
    std::vector<ResourceReference::Kind> kinds;
    // skippedCrossOrigin or skippedPageLimit.
    ResourceCheckOutcome outcome = ResourceCheckOutcome::skippedCrossOrigin;

    bool operator==(const SkippedResource&) const = default;
};

struct ResourceInventory {
    // In request order.
    std::vector<ResourceCandidate> candidates;
    // In first-seen order.
    std::vector<SkippedResource> skipped;
    // Distinct reference URLs per eligible page, summed over the pages.
    std::int64_t referencesFound = 0;
    // An eligible page's own reference list had been cut by the extractor.
    bool inventoryCapped = false;

    bool operator==(const ResourceInventory&) const = default;
};

} // namespace vantorel
