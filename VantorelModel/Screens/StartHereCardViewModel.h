#pragma once

// The texts of the card that presents the first issue to fix, shared by the
// overview and the onboarding's results step. The card shows the finding's
// own severity and its code's catalog texts, and on how many pages the
// issue is.

#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/Findings/Severity.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct StartHereCardViewModel {
    // Shown upper-cased.
    static constexpr std::string_view heading = "Start here";
    static constexpr std::string_view remediationLead = "How to fix: ";
    static constexpr std::string_view exploreIssuesTitle = "Explore Issues";

    Severity severity = Severity::info;
    std::string title;
    // "On /path", or "On 3 pages, including /path".
    std::string location;
    std::string explanation;
    std::string remediation; // follows remediationLead

    bool operator==(const StartHereCardViewModel&) const = default;

    static StartHereCardViewModel make(const Finding& finding, std::int64_t sameIssueCount);

    // The pages (distinct URLs) with a finding of the code: one page may
    // have several, told apart by subject. At least 1.
    static std::int64_t sameIssueCount(const std::vector<Finding>& findings, IssueCode code);
};

} // namespace vantorel
