/*
 * Words the card for one finding from its code's descriptor and its own URL and severity. The
 * caller passes the page count to make, and sameIssueCount can supply it.
 */
#include <VantorelCore/Display/DisplayPath.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <algorithm>
#include <unordered_set>

namespace vantorel {

StartHereCardViewModel StartHereCardViewModel::make(const Finding& finding,
                                                    std::int64_t sameIssueCount) {
    const auto& entry = descriptor(finding.code);
    const auto path = displayPath(finding.url);
    // A count of 0 or 1 takes the wording for a single page.
    return StartHereCardViewModel{
        .severity = finding.severity,
        .title = entry.title,
        .location = sameIssueCount < 2
                        ? "On " + path
                        : "On " + Text::integerText(sameIssueCount) + " pages, including " + path,
        .explanation = entry.explanation,
        .remediation = entry.remediation,
    };
}

std::int64_t StartHereCardViewModel::sameIssueCount(const std::vector<Finding>& findings,
                                                    IssueCode code) {
    // Keyed by URL, so findings of the code on /a, /a and /b count as 2. The views borrow from
    // findings, which outlives the set.
    std::unordered_set<std::string_view> pages;
    for (const Finding& finding : findings) {
        if (finding.code == code)
            pages.insert(finding.url);
    }
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(pages.size()));
}

} // namespace vantorel
