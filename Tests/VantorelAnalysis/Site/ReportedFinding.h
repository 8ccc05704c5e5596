#pragma once

// A finding as the site-check tables state it: code, URL, subject, detail
// and source, so that a failing row prints what the check reported.

#include <VantorelCore/Findings/Finding.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantorel::testing {

struct ReportedFinding {
    IssueCode code = IssueCode::titleMissing;
    std::string url;
    std::string subject;
    std::string detail;
    std::optional<EvidenceSource> source;

    bool operator==(const ReportedFinding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReportedFinding& reported) {
    return out << rawValue(reported.code) << " " << reported.url << " [" << reported.subject << "] "
               << reported.detail << " ("
               << (reported.source ? rawValue(*reported.source) : "no source") << ")";
}

inline std::vector<ReportedFinding> reportedFindings(const std::vector<Finding>& findings) {
    std::vector<ReportedFinding> result;
    result.reserve(findings.size());
    for (const auto& finding : findings)
        result.push_back(
            {finding.code, finding.url, finding.subject, finding.detail, finding.source});
    return result;
}

} // namespace vantorel::testing
