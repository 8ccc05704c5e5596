#pragma once

// The agent-readiness share of a scan's finding counts, recovered from the
// summary's counts by code. The counts by code carry no per-finding severity,
// so each code counts under its default severity.

#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstdint>
#include <map>
#include <string>

namespace vantorel {

struct AgentReadinessCounts {
    std::int64_t critical = 0;
    std::int64_t high = 0;
    std::int64_t warning = 0;
    std::int64_t info = 0;
    // The agent-readiness entries of the counts by code, keyed by raw value.
    std::map<std::string, std::int64_t> byCode;

    // Entries that name no known code, or a code of another category, are
    // left out. Never fails.
    static AgentReadinessCounts make(const std::map<std::string, std::int64_t>& countsByCode);

    // The four severity counts added, saturating.
    std::int64_t total() const;

    bool operator==(const AgentReadinessCounts&) const = default;

    // Every key required.
    Json toJSON() const;
    static AgentReadinessCounts fromJSON(const Json& json);
};

namespace detail {

// The count of a severity in a record with the four severity counts
// (AgentReadinessCounts, ScanSummary).
template <typename Counts>
std::int64_t& severityCount(Counts& counts, Severity severity) {
    switch (severity) {
    case Severity::critical:
        return counts.critical;
    case Severity::high:
        return counts.high;
    case Severity::warning:
        return counts.warning;
    case Severity::info:
        break;
    }
    return counts.info;
}

// The four counts under their field names, in a JSON form.
template <typename Counts>
void putSeverityCounts(Json& json, const Counts& counts) {
    json::put(json, "critical", counts.critical);
    json::put(json, "high", counts.high);
    json::put(json, "warning", counts.warning);
    json::put(json, "info", counts.info);
}

} // namespace detail

} // namespace vantorel
