/*
 * Gathers the texts of one finding from the finding itself, the catalog descriptor of its code and
 * the model's page context and count. Optional texts stay unset when their condition fails.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Screens/FindingDetailModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

namespace vantorel {

FindingDetailTexts FindingDetailTexts::of(const FindingDetailModel& model,
                                          const LocaleServices& locale) {
    const Finding& finding = model.finding;
    const IssueDescriptor& issue = descriptor(finding.code);
    FindingDetailTexts texts;
    texts.severity = finding.severity;
    texts.title = issue.title;
    texts.url = finding.url;
    if (model.context)
        texts.indexability = model.context->summary();
    texts.detail = finding.detail;
    // The search is case-sensitive: subject "a.png" is dropped for the detail "Missing a.png" but
    // kept for "Missing A.png".
    if (!finding.subject.empty() && finding.detail.find(finding.subject) == std::string::npos)
        texts.subject = finding.subject;
    if (finding.source)
        texts.source = "Evidence: " + std::string(label(*finding.source));
    texts.evidence = EvidenceDisplay::state(finding);
    texts.siteAssessment = EvidenceDisplay::siteAssessment(finding, model.javaScriptDependency);
    texts.explanation = issue.explanation;
    texts.remediation = issue.remediation;
    // The count includes this finding, so 1 means there is no other and the line is left out.
    if (model.sameIssueCount >= 2)
        texts.sameIssue = "The same issue appears " + locale.groupedInteger(model.sameIssueCount) +
                          " times in this scan.";
    texts.issueCode = "Issue code: " + std::string(rawValue(finding.code));
    return texts;
}

} // namespace vantorel
