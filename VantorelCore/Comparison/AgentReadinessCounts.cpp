#include <VantorelCore/Comparison/AgentReadinessCounts.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Support/Saturating.h>

namespace vantorel {

AgentReadinessCounts
AgentReadinessCounts::make(const std::map<std::string, std::int64_t>& countsByCode) {
    AgentReadinessCounts counts;
    for (const auto& [raw, count] : countsByCode) {
        const auto code = issueCodeFromRawValue(raw);
        if (!code)
            continue;
        const IssueDescriptor& entry = descriptor(*code);
        if (entry.category != IssueCategory::agentReadiness)
            continue;
        counts.byCode.emplace(raw, count);
        // Stored counts come back from a database: a sum must not overflow.
        std::int64_t& bucket = detail::severityCount(counts, entry.severity);
        bucket = saturatingAdd(bucket, count);
    }
    return counts;
}

std::int64_t AgentReadinessCounts::total() const {
    return saturatingAdd(saturatingAdd(critical, high), saturatingAdd(warning, info));
}

Json AgentReadinessCounts::toJSON() const {
    Json json = Json::object();
    detail::putSeverityCounts(json, *this);
    json::put(json, "byCode", byCode);
    return json;
}

AgentReadinessCounts AgentReadinessCounts::fromJSON(const Json& json) {
    AgentReadinessCounts counts;
    counts.critical = json::required<std::int64_t>(json, "critical");
    counts.high = json::required<std::int64_t>(json, "high");
    counts.warning = json::required<std::int64_t>(json, "warning");
    counts.info = json::required<std::int64_t>(json, "info");
    counts.byCode = json::required<std::map<std::string, std::int64_t>>(json, "byCode");
    return counts;
}

} // namespace vantorel
