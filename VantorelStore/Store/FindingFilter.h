#pragma once

#include <VantorelCore/Findings/IssueCategory.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/SiteModel/PageIndexabilityFilter.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>

#include <optional>
#include <string>

namespace vantorel {

// What the finding query keeps; an absent field sets no condition.
struct FindingFilter {
    std::optional<Severity> severity;
    std::optional<IssueCode> code;
    // A case-sensitive substring of the finding's URL; ignored when empty.
    std::optional<std::string> urlContains;
    std::optional<IssueCategory> category;
    // The finding's page is indexable, or not. Site-wide findings never match.
    std::optional<PageIndexabilityFilter> pageIndexability;
    // The page's winning indexing status. Site-wide findings never match.
    std::optional<PageIndexingStatus::Status> pageIndexingStatus;

    bool operator==(const FindingFilter&) const = default;
};

} // namespace vantorel
