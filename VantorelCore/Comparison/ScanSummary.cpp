/*
 * Counts a scan's findings by severity and by issue code, and tells from the counts whether the
 * scan reached or read a page. make goes through the findings once; the other questions use only
 * the stored counts, so they can be asked of a summary loaded from JSON as well. Counts are added
 * with saturation, so they stop at the limit instead of overflowing.
 */
#include <VantorelCore/Comparison/ScanSummary.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Findings/IssueTraits.h>
#include <VantorelCore/Support/Saturating.h>

#include <array>

namespace vantorel {

namespace {

bool isAgentReadiness(IssueCode code) {
    return descriptor(code).category == IssueCategory::agentReadiness;
}

} // namespace

ScanSummary ScanSummary::make(std::int64_t pagesAnalyzed, const std::vector<Finding>& findings) {
    ScanSummary summary;
    summary.pagesAnalyzed = pagesAnalyzed;
    // Counted by code first, so that a scan's hundred thousand findings
    // touch the map only once per code.
    std::array<std::int64_t, issueCodeCount> perCode{};
    for (const auto& finding : findings) {
        // The code's enum value is the index, so the values must stay below issueCodeCount.
        auto& count = perCode[static_cast<std::size_t>(finding.code)];
        count = saturatingAdd<std::int64_t>(count, 1);
        // The count by code has already been raised here. One critical finding of another category
        // and one of agent readiness thus give a total of 1, but two entries' worth in
        // countsByCode.
        if (isAgentReadiness(finding.code))
            continue;
        // The bucket is a reference into summary, so the assignment below changes the severity
        // count itself.
        auto& bucket = detail::severityCount(summary, finding.severity);
        bucket = saturatingAdd<std::int64_t>(bucket, 1);
    }
    for (IssueCode code : allCases<IssueCode>()) {
        const std::int64_t count = perCode[static_cast<std::size_t>(code)];
        // Codes without findings get no entry, so readers must take an absent key as 0, as
        // reachedNoPage does.
        if (count > 0)
            summary.countsByCode.emplace(rawValue(code), count);
    }
    return summary;
}

std::int64_t ScanSummary::totalFindings() const {
    return saturatingAdd(saturatingAdd(critical, high), saturatingAdd(warning, info));
}

bool ScanSummary::reachedNoPage() const {
    const auto failed = countsByCode.find(std::string(rawValue(IssueCode::fetchFailed)));
    // With 3 pages and 3 failed fetches 3 <= 3 holds; with 2 failures it does not. No pages and no
    // entry give 0 <= 0, which is true.
    return pagesAnalyzed <= (failed == countsByCode.end() ? 0 : failed->second);
}

namespace {

// The pages whose answer withheld them or never came: one finding each.
std::int64_t unreadPages(const ScanSummary& summary) {
    std::int64_t pages = 0;
    for (const auto& [raw, count] : summary.countsByCode) {
        // A key that names no known code has no basis to look up, so it adds no pages.
        const auto code = issueCodeFromRawValue(raw);
        if (code && issueTraits(*code).basis == IssueBasis::answer)
            pages = saturatingAdd(pages, count);
    }
    return pages;
}

} // namespace

bool ScanSummary::readNoPage() const {
    // Of 5 pages, let 2 get no response and 3 be withheld: reachedNoPage tests 5 <= 2 and is
    // false, while this tests 5 <= 5 and is true.
    return pagesAnalyzed <= unreadPages(*this);
}

std::map<std::string, std::int64_t> ScanSummary::seoCountsByCode() const {
    std::map<std::string, std::int64_t> counts;
    for (const auto& [raw, count] : countsByCode) {
        const auto code = issueCodeFromRawValue(raw);
        if (code && isAgentReadiness(*code))
            continue;
        // The source map is walked in ascending key order, so each new key belongs at the end and
        // the hint spares a search.
        counts.emplace_hint(counts.end(), raw, count);
    }
    return counts;
}

AgentReadinessCounts ScanSummary::agentReadinessCounts() const {
    return AgentReadinessCounts::make(countsByCode);
}

Json ScanSummary::toJSON() const {
    Json json = Json::object();
    json::put(json, "pagesAnalyzed", pagesAnalyzed);
    detail::putSeverityCounts(json, *this);
    json::put(json, "countsByCode", countsByCode);
    return json;
}

ScanSummary ScanSummary::fromJSON(const Json& json) {
    ScanSummary summary;
    summary.pagesAnalyzed = json::required<std::int64_t>(json, "pagesAnalyzed");
    summary.critical = json::required<std::int64_t>(json, "critical");
    // Older stored summaries may lack "high".
    summary.high = json::optional<std::int64_t>(json, "high").value_or(0);
    summary.warning = json::required<std::int64_t>(json, "warning");
    summary.info = json::required<std::int64_t>(json, "info");
    summary.countsByCode =
        json::required<std::map<std::string, std::int64_t>>(json, "countsByCode");
    return summary;
}

} // namespace vantorel
