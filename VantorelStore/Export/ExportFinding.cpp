/*
 * Joins a finding with the descriptor of its code and, if given, the indexability of its page, and
 * writes the result as JSON. The URL, subject, detail and evidence come from the finding itself,
 * while category, title, explanation and remediation depend on the code alone, so findings with
 * the same code share them.
 */
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelStore/Export/ExportFinding.h>
#include <VantorelStore/Export/ExportJSON.h>

namespace vantorel {

ExportFinding ExportFinding::make(const Finding& finding,
                                  const std::optional<PageIndexability>& indexability) {
    const IssueDescriptor& about = descriptor(finding.code);
    ExportFinding result{
        .code = finding.code,
        .severity = finding.severity,
        .category = about.category,
        .title = about.title,
        .url = finding.url,
        .subject = finding.subject,
        .detail = finding.detail,
        .explanation = about.explanation,
        .remediation = about.remediation,
        .source = finding.source,
        .agentRelevant = isAgentRelevant(finding.code),
        .evidence = finding.evidence,
    };
    // Both page fields are set together or not at all, so the reasons never appear without the
    // answer they belong to.
    if (indexability) {
        result.pageIndexable = indexability->isIndexable();
        result.pageIndexabilityReasons = indexability->reasons;
    }
    return result;
}

Json ExportFinding::toJSON() const {
    Json json = Json::object();
    ExportJSON::put(json, "code", code);
    ExportJSON::put(json, "severity", severity);
    ExportJSON::put(json, "category", category);
    ExportJSON::put(json, "title", title);
    ExportJSON::put(json, "url", url);
    ExportJSON::put(json, "subject", subject);
    ExportJSON::put(json, "detail", detail);
    ExportJSON::put(json, "explanation", explanation);
    ExportJSON::put(json, "remediation", remediation);
    // The source and the two page fields are left out when they hold no value, so a reader must
    // not expect these keys in each finding.
    ExportJSON::putIfPresent(json, "source", source);
    ExportJSON::put(json, "agent_relevant", agentRelevant);
    ExportJSON::putIfPresent(json, "page_indexable", pageIndexable);
    ExportJSON::putIfPresent(json, "page_indexability_reasons", pageIndexabilityReasons);
    // The evidence object goes in as stored: its keys are snake_case already.
    ExportJSON::put(json, "evidence", evidence);
    return json;
}

} // namespace vantorel
