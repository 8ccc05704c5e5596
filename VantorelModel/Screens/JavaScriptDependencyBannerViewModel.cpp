/*
 * Words the banner about content that depends on JavaScript, decides whether it is due, and picks
 * the issue code that stands for it. The functions keep no shared state: make and isShown each
 * read a dependency summary, while the issue code comes from a separate map of counts keyed by raw
 * value.
 */
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/Wording.h>
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vantorel {

JavaScriptDependencyBannerViewModel
JavaScriptDependencyBannerViewModel::make(const JavaScriptDependency& dependency) {
    JavaScriptDependencyBannerViewModel banner;
    banner.findingText =
        "On " + Text::integerText(dependency.affectedPages) + " of " +
        Text::countedText(dependency.comparedPages, "rendered page", "rendered pages") +
        ", the main content, the canonical URL or a noindex only "
        "appears, or changes, after JavaScript runs.";
    // With 7 groups the limit of 5 gives 5 lines; with 2 groups it gives 2, and with none the loop
    // is skipped and templateLines stays empty. Nothing is sorted here, so the stored order
    // decides which groups are left out.
    const auto shown = std::min(dependency.templates.size(), shownTemplates);
    for (std::size_t index = 0; index < shown; ++index) {
        const auto& group = dependency.templates[index];
        banner.templateLines.push_back(group.pattern + ": " +
                                       Text::integerText(group.affectedPages) + " of " +
                                       Text::countedText(group.comparedPages, "page", "pages"));
    }
    return banner;
}

bool JavaScriptDependencyBannerViewModel::isShown(
    const std::optional<JavaScriptDependency>& dependency) {
    // The optional is tested first, so an absent summary gives false and is never dereferenced.
    return dependency && dependency->reliesOnJavaScript();
}

IssueCode leadingJavaScriptIssueCode(const std::map<std::string, std::int64_t>& countsByCode) {
    // The dependency signals in raw-value order, so a later one wins only
    // with strictly more findings.
    static const std::vector<IssueCode> candidates = [] {
        std::vector<IssueCode> codes;
        for (const IssueCode code : allCases<IssueCode>()) {
            if (isJavaScriptDependencySignal(code))
                codes.push_back(code);
        }
        // Sorting makes the winner of a tie independent of the order in which allCases lists the
        // codes.
        std::sort(codes.begin(), codes.end(),
                  [](IssueCode a, IssueCode b) { return rawValue(a) < rawValue(b); });
        return codes;
    }();
    std::optional<std::pair<IssueCode, std::int64_t>> leading;
    for (const auto code : candidates) {
        const auto entry = countsByCode.find(std::string(rawValue(code)));
        if (entry == countsByCode.end())
            continue;
        // With counts 4, 7 and 7 the second code leads and the third does not replace it. The
        // first listed code leads even with a count of 0.
        if (!leading || entry->second > leading->second)
            leading = std::pair{code, entry->second};
    }
    return leading ? leading->first : IssueCode::jsSiteReliesOnJavaScript;
}

} // namespace vantorel
