#pragma once

// One finding as the JSON and comparison exports write it: the finding with
// its catalog texts, whether it concerns AI agents, the indexability of its
// page when it has page context, and its evidence (null when it has none).

#include <VantorelCore/Findings/EvidenceSource.h>
#include <VantorelCore/Findings/FindingEvidence.h>
#include <VantorelCore/Findings/IssueCategory.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>
#include <VantorelCore/JSON/JSON.h>
#include <VantorelCore/SiteModel/PageIndexability.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

struct Finding;

struct ExportFinding {
    IssueCode code = IssueCode::titleMissing;
    Severity severity = Severity::info; // the finding's own
    IssueCategory category = IssueCategory::metadata;
    std::string title;
    std::string url;
    std::string subject;
    std::string detail;
    std::string explanation;
    std::string remediation;
    std::optional<EvidenceSource> source;
    bool agentRelevant = false;
    std::optional<bool> pageIndexable;
    std::optional<std::vector<PageIndexability::Reason>> pageIndexabilityReasons;
    std::optional<FindingEvidence> evidence; // written as null when absent

    // `indexability` is the finding's page context (PageIndexability::context):
    // none for a site-wide code or a URL that is no crawled page.
    static ExportFinding make(const Finding& finding,
                              const std::optional<PageIndexability>& indexability);

    bool operator==(const ExportFinding&) const = default;
    Json toJSON() const;
};

} // namespace vantorel
