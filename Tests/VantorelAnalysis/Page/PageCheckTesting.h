#pragma once

// Helpers for the page check tests: evidence keys and items of a finding,
// the codes, subjects and details of findings, and one finding expected.

#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <Tests/Support/EvidenceText.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::testing {

inline std::vector<std::string> evidenceKeys(const Finding& finding) {
    return keysOf(itemsOf(finding));
}

// The item with the key; a test failure and an empty item when there is none.
inline EvidenceItem evidenceItem(const Finding& finding, std::string_view key) {
    if (finding.evidence) {
        if (const EvidenceItem* item = finding.evidence->item(key))
            return *item;
    }
    ADD_FAILURE() << "no evidence item " << key << " in " << writeJSON(finding.toJSON());
    return {};
}

inline std::string describe(const Finding& finding) {
    return writeJSON(finding.toJSON());
}

inline std::vector<Finding> findingsOf(const std::vector<Finding>& findings, IssueCode code) {
    std::vector<Finding> result;
    for (const auto& finding : findings) {
        if (finding.code == code)
            result.push_back(finding);
    }
    return result;
}

// The codes' raw values, so that a failure names them.
inline std::vector<std::string> codesOf(const std::vector<Finding>& findings) {
    std::vector<std::string> codes;
    for (const auto& finding : findings)
        codes.emplace_back(rawValue(finding.code));
    return codes;
}

inline std::vector<std::string> detailsOf(const std::vector<Finding>& findings) {
    std::vector<std::string> details;
    for (const auto& finding : findings)
        details.push_back(finding.detail);
    return details;
}

inline std::vector<std::string> subjectsOf(const std::vector<Finding>& findings) {
    std::vector<std::string> subjects;
    for (const auto& finding : findings)
        subjects.push_back(finding.subject);
    return subjects;
}

// Without a detail: no finding. With one: exactly one finding of the code,
// with that detail, whose evidence matches the catalog; that finding is
// returned for what a table checks besides.
inline std::optional<Finding> expectSingleFinding(const std::vector<Finding>& findings,
                                                  IssueCode code,
                                                  const std::optional<std::string>& detail) {
    if (!detail) {
        EXPECT_TRUE(findings.empty()) << describe(findings.front());
        return std::nullopt;
    }
    EXPECT_EQ(findings.size(), 1u);
    if (findings.size() != 1)
        return std::nullopt;
    EXPECT_EQ(findings[0].code, code) << describe(findings[0]);
    EXPECT_EQ(findings[0].detail, *detail);
    EXPECT_TRUE(matchesEvidenceCatalog(findings[0]));
    return findings[0];
}

} // namespace vantorel::testing
