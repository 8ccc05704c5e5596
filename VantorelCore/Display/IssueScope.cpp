/*
 * Answers which findings a scope shows and counts them for the pickers beside the issue list.
 * Everything rests on includes, which tests a category; a finding reaches it through its code's
 * descriptor, so the stored finding needs no category of its own. The per-scope counts draw on the
 * findings they are given and keep nothing, so they must be computed again when the list changes.
 */
#include <VantorelCore/Display/IssueScope.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

#include <algorithm>
#include <set>

namespace vantorel {

std::string IssueScope::title() const {
    if (!m_category)
        return "All SEO issues";
    return std::string(vantorel::title(*m_category));
}

bool IssueScope::includes(IssueCategory category) const {
    // Without a category the scope stands for a whole group, so membership is left to isSEO
    // instead of a comparison.
    if (!m_category)
        return vantorel::isSEO(category);
    return *m_category == category;
}

bool IssueScope::includesFinding(const Finding& finding) const {
    return includes(descriptor(finding.code).category);
}

IssueScope IssueScope::containing(IssueCategory category) {
    // The result includes the given category as long as agentReadiness is the only one outside
    // isSEO; another such category would need its own branch here.
    return category == IssueCategory::agentReadiness ? IssueScope::category(category)
                                                     : IssueScope::seo();
}

IssueScope IssueScope::revealing(IssueCode code) const {
    const auto category = descriptor(code).category;
    // The current scope is kept where possible, so a single-category scope is not widened
    // needlessly.
    return includes(category) ? *this : containing(category);
}

std::vector<std::pair<IssueScope, std::int64_t>>
IssueScope::counts(const std::vector<Finding>& findings) {
    // With 3 and 2 findings in two SEO categories and 1 for agent readiness, the entries read 5,
    // 3, 2, 1. The first is a sum of the following ones, so the entries must not be added up to
    // get a total.
    const auto byCategory = categoryCounts(findings);
    std::int64_t seoCount = 0;
    for (const auto& [category, count] : byCategory) {
        if (vantorel::isSEO(category))
            seoCount += count;
    }
    std::vector<std::pair<IssueScope, std::int64_t>> entries;
    entries.emplace_back(seo(), seoCount);
    for (IssueCategory category : allCases<IssueCategory>()) {
        // Agent readiness is appended after the loop, even with a count of 0; without this skip it
        // would appear twice whenever it has findings.
        if (category == IssueCategory::agentReadiness)
            continue;
        if (const auto it = byCategory.find(category); it != byCategory.end())
            entries.emplace_back(IssueScope::category(category), it->second);
    }
    const auto agents = byCategory.find(IssueCategory::agentReadiness);
    entries.emplace_back(IssueScope::category(IssueCategory::agentReadiness),
                         agents == byCategory.end() ? 0 : agents->second);
    return entries;
}

std::map<Severity, std::int64_t>
IssueScope::severityCounts(const std::vector<Finding>& findings) const {
    std::map<Severity, std::int64_t> counts;
    // Filling in the zeros first gives callers a key for each severity, even when no finding is in
    // scope.
    for (Severity severity : allCases<Severity>())
        counts[severity] = 0;
    for (const auto& finding : findings) {
        if (includesFinding(finding))
            ++counts[finding.severity];
    }
    return counts;
}

std::map<PageIndexabilityFilter, std::int64_t> IssueScope::indexabilityCounts(
    const std::vector<Finding>& findings,
    const std::map<std::string, PageIndexability>& indexabilityByURL) const {
    std::map<PageIndexabilityFilter, std::int64_t> counts{
        {PageIndexabilityFilter::indexable, 0}, {PageIndexabilityFilter::notIndexable, 0}};
    for (const auto& finding : findings) {
        if (!includesFinding(finding))
            continue;
        const auto context = PageIndexability::context(finding, indexabilityByURL);
        // A finding whose page context cannot be determined is left out, so the two counts may add
        // up to less than the findings in scope.
        if (!context)
            continue;
        ++counts[context->isIndexable() ? PageIndexabilityFilter::indexable
                                        : PageIndexabilityFilter::notIndexable];
    }
    return counts;
}

std::vector<IssueCode> IssueScope::codes(const std::vector<Finding>& findings) const {
    std::set<IssueCode> distinct;
    for (const auto& finding : findings) {
        if (includesFinding(finding))
            distinct.insert(finding.code);
    }
    // The set only removes duplicates; its order is that of the IssueCode values, so the codes are
    // sorted again for display.
    std::vector<IssueCode> result(distinct.begin(), distinct.end());
    std::sort(result.begin(), result.end(), precedesInCatalogOrder);
    return result;
}

std::map<IssueCategory, std::int64_t>
IssueScope::categoryCounts(const std::vector<Finding>& findings) {
    std::map<IssueCategory, std::int64_t> counts;
    for (const auto& finding : findings)
        ++counts[descriptor(finding.code).category];
    return counts;
}

} // namespace vantorel
