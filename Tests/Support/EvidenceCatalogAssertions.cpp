#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>
#include <VantorelCore/Support/Overloaded.h>

#include <sstream>
#include <string>

namespace vantorel::testing {

namespace {

std::string listed(const std::vector<std::string>& keys) {
    std::string text = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += keys[i];
    }
    return text + "]";
}

std::string expectation(IssueCode code) {
    using namespace IssueEvidenceCatalog;
    return std::visit(
        Overloaded{
            [code](const Recorded& recorded) {
                std::string text = "recorded keys " + listed(recorded.keys);
                if (codesAllowedWithoutEvidence().contains(code))
                    text += " (evidence may be absent)";
                return text;
            },
            [](const AlreadySufficient&) {
                return std::string("no evidence (already sufficient)");
            },
            [](const NotApplicable&) { return std::string("no evidence (not applicable)"); },
        },
        decision(code).storage);
}

std::string describe(const Finding& finding) {
    std::ostringstream text;
    text << rawValue(finding.code) << " at " << finding.url;
    if (!finding.subject.empty())
        text << " (" << finding.subject << ")";
    text << ": carries "
         << (finding.evidence ? "keys " + listed(finding.evidence->keys()) : "no evidence")
         << "; the catalog expects " << expectation(finding.code);
    return text.str();
}

} // namespace

::testing::AssertionResult matchesEvidenceCatalog(const Finding& finding) {
    if (IssueEvidenceCatalog::evidenceMatches(finding.evidence, finding.code))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(finding);
}

::testing::AssertionResult allMatchEvidenceCatalog(const std::vector<Finding>& findings) {
    std::ostringstream failures;
    std::size_t failed = 0;
    for (const auto& finding : findings) {
        if (IssueEvidenceCatalog::evidenceMatches(finding.evidence, finding.code))
            continue;
        failures << "\n  " << describe(finding);
        ++failed;
    }
    if (failed == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << failed << " of " << findings.size()
           << " findings don't match the evidence catalog:" << failures.str();
}

} // namespace vantorel::testing
