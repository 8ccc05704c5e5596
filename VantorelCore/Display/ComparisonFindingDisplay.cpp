/*
 * Fills one comparison item from a finding, making control characters visible in its texts and
 * leaving evidence and site assessment to EvidenceDisplay.
 */
#include <VantorelCore/Display/ComparisonFindingDisplay.h>
#include <VantorelCore/Findings/IssueDescriptor.h>

namespace vantorel::ComparisonFindingDisplay {

Item item(const Finding& finding, const std::optional<JavaScriptDependency>& context) {
    using EvidenceDisplay::visualizingControlCharacters;
    Item result;
    result.code = finding.code;
    result.title = descriptor(finding.code).title;
    result.url = visualizingControlCharacters(finding.url);
    result.detail = visualizingControlCharacters(finding.detail);
    // The search runs on the raw texts, before characters are replaced: the subject "/a" with the
    // detail "Links to /a" leaves the subject absent.
    if (!finding.subject.empty() && finding.detail.find(finding.subject) == std::string::npos)
        result.subject = visualizingControlCharacters(finding.subject);
    if (finding.source)
        result.sourceLabel = "Evidence: " + std::string(label(*finding.source));
    result.evidence = EvidenceDisplay::state(finding);
    result.siteAssessment = EvidenceDisplay::siteAssessment(finding, context);
    return result;
}

} // namespace vantorel::ComparisonFindingDisplay
