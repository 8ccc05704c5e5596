/*
 * Tallies findings in a table with a row per known issue code and a column per severity, then
 * answers filters from the table alone. Callers ask answers() first, since total() ignores the URL
 * and page conditions it cannot check. Category needs no column because it follows from the code's
 * descriptor.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Support/Saturating.h>
#include <VantorelStore/Store/FindingCounts.h>

#include <algorithm>

namespace vantorel {

bool FindingCounts::answers(const FindingFilter& filter) {
    return (!filter.urlContains || filter.urlContains->empty()) && !filter.pageIndexability &&
           !filter.pageIndexingStatus;
}

// An unknown code is dropped before its severity is looked at, while an unknown severity still
// counts, in the extra last column.
void FindingCounts::add(std::string_view code, std::string_view severity, std::int64_t count) {
    const auto known = issueCodeFromRawValue(code);
    if (!known)
        return;
    const auto level = fromRawValue<Severity>(severity);
    auto& cell = m_counts[static_cast<std::size_t>(*known)]
                         [level ? static_cast<std::size_t>(*level) : otherSeverity];
    cell = saturatingAdd(cell, count);
}

// With 3 and 2 under two severities and 1 under other text, a code adds 6 without a severity
// filter but only 3 when the first severity is asked for. Sums saturate instead of overflowing.
std::int64_t FindingCounts::total(const FindingFilter& filter) const {
    std::int64_t total = 0;
    for (const IssueCode code : allCases<IssueCode>()) {
        if ((filter.code && code != *filter.code) ||
            (filter.category && descriptor(code).category != *filter.category))
            continue;
        const auto& bySeverity = m_counts[static_cast<std::size_t>(code)];
        if (filter.severity) {
            total = saturatingAdd(total, bySeverity[static_cast<std::size_t>(*filter.severity)]);
            continue;
        }
        for (const std::int64_t count : bySeverity)
            total = saturatingAdd(total, count);
    }
    return total;
}

// Empty cells prove nothing and are skipped, so an empty table gives true.
bool FindingCounts::severitiesReadAsStored() const {
    for (const IssueCode code : allCases<IssueCode>()) {
        const auto& bySeverity = m_counts[static_cast<std::size_t>(code)];
        if (bySeverity[otherSeverity] != 0)
            return false;
        // As a stored finding reads: the stored severity where the code
        // allows a choice and that one, else the code's own.
        const auto& allowed = allowedSeverities(code);
        for (const Severity severity : allCases<Severity>()) {
            if (bySeverity[static_cast<std::size_t>(severity)] == 0)
                continue;
            // A list of fewer than two severities offers no choice, so then only the descriptor's
            // severity passes.
            const bool chosen = allowed.size() >= 2 && std::find(allowed.begin(), allowed.end(),
                                                                 severity) != allowed.end();
            if (!chosen && severity != descriptor(code).severity)
                return false;
        }
    }
    return true;
}

} // namespace vantorel
