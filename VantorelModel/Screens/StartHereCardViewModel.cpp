#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelModel/Screens/ScreenTexts.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

namespace vantorel {

StartHereCardViewModel StartHereCardViewModel::make(const Finding& finding,
                                                    std::int64_t sameIssueCount) {
    const auto& entry = descriptor(finding.code);
    const auto path = displayPath(finding.url);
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

std::int64_t StartHereCardViewModel::sameIssueCount(const ScanSummary& summary, IssueCode code) {
    const auto entry = summary.countsByCode.find(std::string(rawValue(code)));
    return entry == summary.countsByCode.end() ? 1 : entry->second;
}

} // namespace vantorel
