#pragma once

// What the inspector shows of one finding: its texts and which optional
// lines appear. The widget lays the blocks out in this order.

#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Display/SiteAssessment.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>
#include <VantorelCore/SiteModel/PageIndexability.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

class LocaleServices;

// The values the issues screen hands the inspector for the selected row.
struct FindingDetailModel {
    Finding finding;
    // Findings of the whole scan with the same code, this one included.
    std::int64_t sameIssueCount = 1;
    // None for site-wide codes and URLs without a page record.
    std::optional<PageIndexability> context;
    std::optional<JavaScriptDependency> javaScriptDependency;

    bool operator==(const FindingDetailModel&) const = default;
};

struct FindingDetailTexts {
    Severity severity = Severity::info;
    std::string title;
    std::string url; // in full
    // The page's indexability summary; its help text is PageIndexability::explanation.
    std::optional<std::string> indexability;
    std::string detail;
    // Only when not empty and not already part of the detail (exact test).
    std::optional<std::string> subject;
    std::optional<std::string> source; // "Evidence: Raw HTML"
    EvidenceDisplay::State evidence;
    EvidenceDisplay::SiteAssessmentState siteAssessment;
    std::string explanation;
    std::string remediation;
    std::optional<std::string> sameIssue; // from two findings of the code on
    std::string issueCode;                // "Issue code: title_missing"

    static constexpr std::string_view pageTitle = "Page";
    static constexpr std::string_view foundTitle = "What we found";
    static constexpr std::string_view whyTitle = "Why it matters";
    static constexpr std::string_view fixTitle = "How to fix it";
    static constexpr std::string_view openTitle = "Open in Browser";
    static constexpr std::string_view copyURLTitle = "Copy URL";

    static FindingDetailTexts of(const FindingDetailModel& model, const LocaleServices& locale);

    bool operator==(const FindingDetailTexts&) const = default;
};

} // namespace vantorel
