#pragma once

// What the site check tests share: the four fields they compare first
// (code, URL, subject and detail, printed readably when a table row fails),
// and a run of one check on a default analyzer whose findings must match
// the evidence catalog.

#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/Site/SiteAnalyzer.h>
#include <VantorelCore/Findings/Finding.h>

#include <gtest/gtest.h>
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

// `check(analyzer)` with a default analyzer.
template <typename Check>
std::vector<Finding> checked(Check check) {
    auto findings = check(SiteAnalyzer{});
    EXPECT_TRUE(allMatchEvidenceCatalog(findings));
    return findings;
}

} // namespace vantorel::testing
