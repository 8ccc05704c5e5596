#pragma once

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/HTTPFacts/ResourceCheck.h>
#include <VantorelEngine/Engine/URLCheck.h>

#include <vector>

namespace vantorel {

// What a verification found. Without a stored scan to compare with, only
// the checks' outcomes and findings are filled.
struct VerificationReport {
    // One per distinct requested URL, in request order.
    std::vector<URLCheck> checks;
    // Stored findings on other URLs (or about the whole site) that no longer occur.
    std::vector<Finding> resolvedElsewhere;
    // New findings on other URLs (or about the whole site).
    std::vector<Finding> introducedElsewhere;
    // The resources behind resource findings of the URLs, checked again.
    std::vector<ResourceCheck> resourceRechecks;

    bool operator==(const VerificationReport&) const = default;
};

} // namespace vantorel
