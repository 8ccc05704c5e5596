#pragma once

#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/JSON/JSON.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// One issue on one address. Checks build findings only through make(), which
// applies the severity rule; a finding read from its JSON form keeps the
// stored severity as it is.
struct Finding {
    IssueCode code = IssueCode::titleMissing;
    Severity severity = Severity::critical;
    std::string url;     // a page, a resource, robots.txt, a sitemap or the site
    std::string subject; // what within the address; empty for the address as a whole
    std::string detail;
    std::optional<EvidenceSource> source; // which HTML it was judged on
    std::optional<FindingEvidence> evidence;

    // The requested severity stands only when the code allows it; otherwise,
    // and when none is requested, the code's default severity applies.
    static Finding make(IssueCode code, std::string url, std::string subject, std::string detail,
                        std::optional<EvidenceSource> source = std::nullopt,
                        std::optional<FindingEvidence> evidence = std::nullopt,
                        std::optional<Severity> severity = std::nullopt);

    // The finding with the given source when it has none yet; a source the
    // check set itself is kept.
    Finding withSource(EvidenceSource newSource) const;

    // Matches the same problem across scans: code raw value, URL and subject,
    // separated by "|".
    std::string identityKey() const;

    // Report order: severity (critical first), URL, code raw value, subject;
    // stable, nothing removed. Texts compare by code point in NFC.
    static void sort(std::vector<Finding>& findings);
    // The positions of the findings in report order, for walking a long
    // list in that order without copying it.
    static std::vector<std::size_t> reportOrder(const std::vector<Finding>& findings);
    static std::vector<Finding> sorted(std::vector<Finding> findings);

    static std::map<IssueCode, std::int64_t> countsByCode(const std::vector<Finding>& findings);

    // The finding the overview points at first: among the most serious of
    // critical, high and warning outside agent readiness, the first finding
    // of the code with the most findings (ties: smallest raw value).
    static std::optional<Finding> startHere(const std::vector<Finding>& findings);

    Json toJSON() const;
    static Finding fromJSON(const Json& json);

    bool operator==(const Finding&) const = default;
};

} // namespace vantorel

// Combines the seven fields that == compares, the enumerations through their
// raw values.
template <>
struct std::hash<vantorel::Finding> {
    std::size_t operator()(const vantorel::Finding& finding) const noexcept;
};
