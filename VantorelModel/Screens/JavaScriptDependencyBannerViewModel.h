#pragma once

// What the JavaScript dependency banner says, whether a screen shows it, and
// which issue code its "Show JavaScript Issues" button filters the issue list
// by. The overview and the onboarding's results step share these rules.

#include <VantorelCore/Findings/IssueCode.h>
#include <VantorelCore/SiteModel/JavaScriptDependency.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct JavaScriptDependencyBannerViewModel {
    static constexpr std::string_view title =
        "This site relies on JavaScript for SEO-critical content";
    static constexpr std::string_view consequence =
        "Rendering isn't a penalty in itself, but it can delay indexing on Google, and Bing and "
        "other crawlers that don't run JavaScript may miss this content. Server-side rendering "
        "or pre-rendering fixes it.";
    static constexpr std::string_view templatesHeading = "Most affected page groups";
    static constexpr std::string_view showIssuesTitle = "Show JavaScript Issues";
    // The page groups after these are left out.
    static constexpr std::size_t shownTemplates = 5;

    // "On 10 of 40 rendered pages, …"
    std::string findingText;
    // One line per shown page group, in stored order; with none, the heading
    // goes too.
    std::vector<std::string> templateLines;

    bool operator==(const JavaScriptDependencyBannerViewModel&) const = default;

    // The banner draws whatever it is given; the screens decide with isShown.
    static JavaScriptDependencyBannerViewModel make(const JavaScriptDependency& dependency);
    // Only for a summary with compared and affected pages whose share reaches
    // its threshold.
    static bool isShown(const std::optional<JavaScriptDependency>& dependency);
};

// The JavaScript issue that best explains the banner: of the JavaScript-
// dependency signals the summary lists (whatever their count), the one with
// the most findings, ties by raw value; the site-wide code when none is
// listed.
IssueCode leadingJavaScriptIssueCode(const std::map<std::string, std::int64_t>& countsByCode);

} // namespace vantorel
