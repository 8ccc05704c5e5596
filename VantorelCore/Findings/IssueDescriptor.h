#pragma once

// The fixed catalog entry of every issue code: default severity, category,
// title, explanation and remediation. Never stored: screens, exports and MCP
// tools look the texts up from the code, so a later text applies to old scans.

#include <VantorelCore/Findings/IssueCategory.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>

#include <span>
#include <string>

namespace vantorel {

struct IssueDescriptor {
    Severity severity = Severity::info;
    IssueCategory category = IssueCategory::metadata;
    std::string title;       // sentence case, no final full stop
    std::string explanation; // what was found and why it matters
    std::string remediation; // what to change, or that nothing is needed

    bool operator==(const IssueDescriptor&) const = default;
};

// Total and pure; the table is built once, on first use.
const IssueDescriptor& descriptor(IssueCode code);

// The severities a finding of the code may carry: the default alone, except
// for the four codes whose checks choose between two.
std::span<const Severity> allowedSeverities(IssueCode code);

// The agent-readiness codes and the two findings about a site's reliance on
// JavaScript; exports write it as agent_relevant.
bool isAgentRelevant(IssueCode code);

// Catalog order: default severity (critical first), then title by code point.
bool precedesInCatalogOrder(IssueCode a, IssueCode b);

} // namespace vantorel
