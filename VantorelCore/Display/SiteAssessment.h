#pragma once

// The site assessment behind the site-wide JavaScript finding: the scan's
// JavaScript-dependency summary as evidence rows.

#include <VantorelCore/Display/EvidenceDisplay.h>
#include <VantorelCore/Findings/EvidenceItem.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace vantorel::EvidenceDisplay {

inline constexpr std::string_view siteAssessmentTitle = "Site assessment";
inline constexpr std::string_view siteAssessmentNotStoredMessage =
    "The site assessment behind this finding isn't stored with this scan; the detail above is "
    "all that was recorded.";

struct SiteAssessmentState {
    struct Rows {
        std::vector<Row> rows;
        bool operator==(const Rows&) const = default;
    };
    struct NotStored {
        bool operator==(const NotStored&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };

    std::variant<Rows, NotStored, None> storage;

    bool operator==(const SiteAssessmentState&) const = default;
};

// Rows only for the site-wide JavaScript finding, in the order built.
SiteAssessmentState siteAssessment(const Finding& finding,
                                   const std::optional<JavaScriptDependency>& dependency);

// The seven items of the assessment.
std::vector<EvidenceItem> siteAssessmentItems(const JavaScriptDependency& dependency);

} // namespace vantorel::EvidenceDisplay
