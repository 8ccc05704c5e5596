#pragma once

// One finding of a scan comparison as the comparison screen shows it, with
// every site text made safe to display.

#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Display/SiteAssessment.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>

#include <optional>
#include <string>

namespace vantorel::ComparisonFindingDisplay {

struct Item {
    IssueCode code = IssueCode::titleMissing;
    std::string title;
    std::string url;    // control and invisible characters made visible
    std::string detail; // likewise
    // Absent when the subject is empty or the detail already contains it.
    std::optional<std::string> subject;
    std::optional<std::string> sourceLabel; // "Evidence: " + the source's label
    EvidenceDisplay::State evidence;
    EvidenceDisplay::SiteAssessmentState siteAssessment;

    bool operator==(const Item&) const = default;
};

// `context` is the JavaScript-dependency summary of the finding's scan.
Item item(const Finding& finding, const std::optional<JavaScriptDependency>& context);

} // namespace vantorel::ComparisonFindingDisplay
