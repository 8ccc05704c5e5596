#pragma once

// The four fields a site check test compares first: code, URL, subject and
// detail, printed readably when a table row fails.

#include <VantorelCore/Findings/Finding.h>

#include <ostream>
#include <string>
#include <vector>

namespace vantorel::testing {

struct Reported {
    IssueCode code = IssueCode::titleMissing;
    std::string url;
    std::string subject;
    std::string detail;

    bool operator==(const Reported&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Reported& reported) {
    return out << rawValue(reported.code) << " " << reported.url << " [" << reported.subject << "] "
               << reported.detail;
}

inline std::vector<Reported> reported(const std::vector<Finding>& findings) {
    std::vector<Reported> result;
    result.reserve(findings.size());
    for (const auto& finding : findings)
        result.push_back({finding.code, finding.url, finding.subject, finding.detail});
    return result;
}

} // namespace vantorel::testing
