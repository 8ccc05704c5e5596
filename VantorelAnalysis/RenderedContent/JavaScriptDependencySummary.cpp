/*
 * Sums up how far a site's pages depend on JavaScript and turns that into one site-wide finding.
 * makeJavaScriptDependency needs the per-page findings to be complete, because it picks the
 * affected pages out of them; it then counts totals, groups pages by path pattern and keeps a few
 * examples. checkSiteReliesOnJavaScript takes that summary and only words the result, returning
 * nothing when the summary is absent or does not report reliance on JavaScript.
 */
#include <VantorelAnalysis/RenderedContent/JavaScriptDependencySummary.h>
#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Text/Numbers.h>
#include <VantorelCore/Text/SplitText.h>
#include <VantorelCore/Text/StandardOrder.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace vantorel {

namespace {

// Templates and the site check count a page group as affected from this share.
constexpr double templateShare = 0.25;
// Applied after sorting, so it trims the examples but not the affected count.
constexpr std::size_t maxExampleURLs = 5;
// Limits the groups named in the finding's text; the summary itself keeps each group that
// qualifies.
constexpr std::size_t templatesNamed = 3;

// A page whose served and rendered versions the per-page checks compared.
// One that says noindex in both versions is left out: its content is not
// meant for search either way.
bool isCompared(const PageSnapshot& page) {
    return page.isSuccess() && page.isHTML() && page.wasRendered() &&
           !(page.isServedNoindex() && page.isNoindex());
}

// "/" + the first path segment + "/*" for paths of two segments or more,
// "/" otherwise.
std::string templatePattern(std::string_view pageURL) {
    // A URL that does not parse shares the "/" group with the short paths, so each compared page
    // belongs to some group.
    const auto url = URL::parse(pageURL);
    if (!url)
        return "/";
    const std::string path = url->decodedPath();
    const std::vector<std::string_view> segments = splitDroppingEmpty(path, '/');
    if (segments.size() < 2)
        return "/";
    return "/" + std::string(segments.front()) + "/*";
}

} // namespace

std::optional<JavaScriptDependency> makeJavaScriptDependency(const std::vector<PageSnapshot>& pages,
                                                             const std::vector<Finding>& findings) {
    // Points into the caller's pages, which stay unchanged while the summary is built; the
    // snapshots are not copied.
    std::vector<const PageSnapshot*> compared;
    for (const auto& page : pages) {
        if (isCompared(page))
            compared.push_back(&page);
    }
    if (compared.empty())
        return std::nullopt;

    // A set, so a page with several signals counts once. The views borrow the URLs of the
    // findings, and a page matches only when its URL is the same text.
    std::unordered_set<std::string_view> affectedURLs;
    for (const auto& finding : findings) {
        if (isJavaScriptDependencySignal(finding.code))
            affectedURLs.insert(finding.url);
    }

    JavaScriptDependency summary;
    summary.comparedPages = static_cast<std::int64_t>(compared.size());
    summary.threshold = JavaScriptDependency::defaultThreshold;
    std::unordered_map<std::string, JavaScriptDependency::Template> byPattern;
    for (const PageSnapshot* page : compared) {
        // Only compared pages are looked up, so a signal on a page left out of the comparison adds
        // to neither count.
        const bool affected = affectedURLs.contains(page->url);
        std::string pattern = templatePattern(page->url);
        // The key is copied into the map before the text is moved into the entry; the other way
        // round, the lookup would use a moved-from string.
        auto& counts = byPattern[pattern];
        counts.pattern = std::move(pattern);
        ++counts.comparedPages;
        if (affected) {
            ++counts.affectedPages;
            ++summary.affectedPages;
            summary.examples.push_back(page->url);
        }
    }

    for (auto& [pattern, counts] : byPattern) {
        // A lone page never makes a group. The share is inclusive: 1 of 4 is 0.25 and qualifies, 1
        // of 5 is 0.2 and does not.
        if (counts.comparedPages >= 2 && counts.affectedPages >= 1 &&
            static_cast<double>(counts.affectedPages) / static_cast<double>(counts.comparedPages) >=
                templateShare)
            summary.templates.push_back(std::move(counts));
    }
    // The map hands out groups in no fixed order, so the comparison must leave no ties: more
    // affected pages first, then standard order, then bytes where standard order sees no
    // difference. Patterns are unique, so equal input gives the same list each time.
    std::ranges::sort(summary.templates, [](const auto& a, const auto& b) {
        if (a.affectedPages != b.affectedPages)
            return a.affectedPages > b.affectedPages;
        return Text::standardOrderLess(a.pattern, b.pattern) ||
               (!Text::standardOrderLess(b.pattern, a.pattern) && a.pattern < b.pattern);
    });

    std::ranges::sort(summary.examples); // byte order first, so equal standard keys keep one order
    Text::sortInStandardOrder(summary.examples);
    // Cutting before the sort would keep whichever pages came first in the input instead of the
    // first in order.
    if (summary.examples.size() > maxExampleURLs)
        summary.examples.resize(maxExampleURLs);
    return summary;
}

std::vector<Finding> checkSiteReliesOnJavaScript(const std::optional<JavaScriptDependency>& summary,
                                                 const URL& startURL,
                                                 const AnalyzerConfiguration&) {
    // Tested before any wording, so the percentage below has at least one compared page to divide
    // by: a summary is only made when there is one.
    if (!summary || !summary->reliesOnJavaScript())
        return {};
    std::string detail =
        Text::integerText(summary->affectedPages) + " of " +
        Text::integerText(summary->comparedPages) + " rendered pages (" +
        Text::integerText(Text::roundedPercentage(summary->affectedPages, summary->comparedPages)) +
        "%) have content, a canonical URL or a noindex that depends on JavaScript.";
    if (!summary->templates.empty()) {
        detail += " Most affected: ";
        const std::size_t named = std::min(summary->templates.size(), templatesNamed);
        for (std::size_t i = 0; i < named; ++i) {
            const auto& group = summary->templates[i];
            if (i > 0)
                detail += ", ";
            detail += group.pattern + " (" + Text::integerText(group.affectedPages) + " of " +
                      Text::integerText(group.comparedPages) + ")";
        }
        detail += ".";
    }
    // The finding belongs to the whole site, so it is filed under the start URL, in its plain
    // absolute form when it cannot be normalised.
    return {Finding::make(IssueCode::jsSiteReliesOnJavaScript,
                          SiteURL::normalizedString(startURL).value_or(startURL.absoluteString()),
                          "", std::move(detail), EvidenceSource::rawVsRendered)};
}

} // namespace vantorel
