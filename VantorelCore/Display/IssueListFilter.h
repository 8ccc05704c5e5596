#pragma once

#include <VantorelCore/Display/IssueScope.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexabilityFilter.h>

#include <optional>
#include <string>

namespace vantorel {

// The issue list's conditions: scope, optional severity, code and page
// indexability, and the free-text query.
struct IssueListFilter {
    IssueScope scope = IssueScope::seo();
    std::optional<Severity> severity;
    std::optional<IssueCode> code;
    std::string query;
    std::optional<PageIndexabilityFilter> indexability;

    // `pageIndexability` is the finding's page context; with an indexability
    // condition a finding without one never passes. The query, trimmed of
    // white space (not line breaks) and lower-cased, must be empty or occur in
    // the URL, the detail or the code's title.
    bool matches(const Finding& finding,
                 const std::optional<PageIndexability>& pageIndexability = std::nullopt) const;

    bool operator==(const IssueListFilter&) const = default;
};

} // namespace vantorel
