#pragma once

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueCategory.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/SiteModel/PageIndexability.h>
#include <VantorelCore/SiteModel/PageIndexabilityFilter.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantorel {

// Which categories the issue list shows: every search-engine category
// together, or one category. Agent readiness stands apart from the SEO scope.
class IssueScope {
public:
    static IssueScope seo() { return IssueScope(std::nullopt); }
    static IssueScope category(IssueCategory category) { return IssueScope(category); }

    bool isSEO() const { return !m_category; }
    // The category of a category scope; nullopt for the SEO scope.
    std::optional<IssueCategory> singleCategory() const { return m_category; }

    // "All SEO issues", or the category's title.
    std::string title() const;

    bool includes(IssueCategory category) const;
    // By the category of the finding's code; its severity plays no part.
    bool includesFinding(const Finding& finding) const;

    // The agent-readiness scope for that category, the SEO scope for any other.
    static IssueScope containing(IssueCategory category);
    // This scope when it shows the code, otherwise the scope that does.
    IssueScope revealing(IssueCode code) const;

    // The scope picker: SEO first, then each category that has findings in
    // declaration order, and agent readiness last, always.
    static std::vector<std::pair<IssueScope, std::int64_t>>
    counts(const std::vector<Finding>& findings);
    // All four severities, 0 where there is none.
    std::map<Severity, std::int64_t> severityCounts(const std::vector<Finding>& findings) const;
    // Both keys; findings without a known page count under neither.
    std::map<PageIndexabilityFilter, std::int64_t>
    indexabilityCounts(const std::vector<Finding>& findings,
                       const std::map<std::string, PageIndexability>& indexabilityByURL) const;
    // Distinct codes in catalog order.
    std::vector<IssueCode> codes(const std::vector<Finding>& findings) const;

    // Categories without findings have no entry.
    static std::map<IssueCategory, std::int64_t>
    categoryCounts(const std::vector<Finding>& findings);

    bool operator==(const IssueScope&) const = default;
    auto operator<=>(const IssueScope&) const = default;

private:
    explicit IssueScope(std::optional<IssueCategory> category)
        : m_category(category) {}

    std::optional<IssueCategory> m_category;
};

} // namespace vantorel

template <>
struct std::hash<vantorel::IssueScope> {
    std::size_t operator()(const vantorel::IssueScope& scope) const noexcept {
        const auto category = scope.singleCategory();
        return category ? static_cast<std::size_t>(*category) + 1 : 0;
    }
};
