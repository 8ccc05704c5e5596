/*
 * Checks the banner that reports how far a site depends on JavaScript. isShown compares the share
 * of affected pages with the summary's threshold, make builds the banner's sentence and its lines
 * for page groups, and leadingJavaScriptIssueCode picks one issue code from counts stored by raw
 * code name. The three take plain values and are tested separately.
 */
#include <VantorelModel/Screens/JavaScriptDependencyBannerViewModel.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

// Leaves the list of page groups empty; tests that need groups add them to the result.
JavaScriptDependency dependency(std::int64_t compared, std::int64_t affected,
                                double threshold = 0.25) {
    JavaScriptDependency result;
    result.comparedPages = compared;
    result.affectedPages = affected;
    result.threshold = threshold;
    return result;
}

TEST(JavaScriptDependencyBanner, ShownFromTheThresholdOn) {
    const struct {
        std::optional<JavaScriptDependency> dependency;
        bool shown;
    } cases[] = {
        {std::nullopt, false},          {dependency(40, 10), true}, // exactly the threshold
        {dependency(40, 9), false},     {dependency(0, 0), false},
        {dependency(0, 3, 0.0), false}, {dependency(10, 0, 0.0), false},
        {dependency(3, 3, 1.0), true},
    };
    for (const auto& row : cases) {
        // Names the row by its counts, or "none" where there is no summary to read them from.
        SCOPED_TRACE(row.dependency ? std::to_string(row.dependency->affectedPages) + "/" +
                                          std::to_string(row.dependency->comparedPages)
                                    : "none");
        EXPECT_EQ(JavaScriptDependencyBannerViewModel::isShown(row.dependency), row.shown);
    }
}

TEST(JavaScriptDependencyBanner, FindingTextAndTheFirstFivePageGroups) {
    auto summary = dependency(12000, 3400);
    for (int index = 1; index <= 7; ++index)
        summary.templates.push_back({.pattern = "/g" + std::to_string(index) + "/*",
                                     .comparedPages = 1000 + index,
                                     .affectedPages = 10 - index});
    const auto banner = JavaScriptDependencyBannerViewModel::make(summary);
    // Plain counts, no grouping.
    EXPECT_EQ(banner.findingText,
              "On 3400 of 12000 rendered pages, the main content, the canonical URL or a noindex "
              "only appears, or changes, after JavaScript runs.");
    EXPECT_EQ(banner.templateLines,
              (std::vector<std::string>{"/g1/*: 9 of 1001 pages", "/g2/*: 8 of 1002 pages",
                                        "/g3/*: 7 of 1003 pages", "/g4/*: 6 of 1004 pages",
                                        "/g5/*: 5 of 1005 pages"}));

    // A summary without groups still makes a banner, just without lines.
    EXPECT_TRUE(JavaScriptDependencyBannerViewModel::make(dependency(4, 1)).templateLines.empty());

    // One rendered page: the word agrees with it.
    auto single = dependency(1, 1);
    single.templates.push_back({.pattern = "/", .comparedPages = 1, .affectedPages = 1});
    const auto one = JavaScriptDependencyBannerViewModel::make(single);
    EXPECT_EQ(one.findingText,
              "On 1 of 1 rendered page, the main content, the canonical URL or a noindex only "
              "appears, or changes, after JavaScript runs.");
    EXPECT_EQ(one.templateLines, (std::vector<std::string>{"/: 1 of 1 page"}));
}

// Only three codes compete: changed canonical, content that depends on JavaScript, and removed
// noindex. Other keys are skipped however large their count, as with title_too_long at 9 in the
// first row.
TEST(LeadingJavaScriptIssueCode, PicksTheMostFrequentJavaScriptCode) {
    // Ties are settled by the raw name in alphabetical order, so js_canonical_changed comes before
    // js_content_depends_on_javascript and js_noindex_removed_by_javascript. A key counts as soon
    // as it is present, even with 0. The site-wide code is the fallback when none of the three is
    // there, and names must match exactly, including case.
    const struct {
        const char* name;
        std::map<std::string, std::int64_t> counts;
        IssueCode expected;
    } cases[] = {
        {"tie goes to the smaller raw value",
         {{"js_noindex_removed_by_javascript", 3},
          {"js_canonical_changed", 3},
          {"title_too_long", 9}},
         IssueCode::jsCanonicalChanged},
        {"larger count wins",
         {{"js_content_depends_on_javascript", 1}, {"js_noindex_removed_by_javascript", 4}},
         IssueCode::jsNoindexRemovedByJavaScript},
        {"three-way tie",
         {{"js_noindex_removed_by_javascript", 2},
          {"js_content_depends_on_javascript", 2},
          {"js_canonical_changed", 2}},
         IssueCode::jsCanonicalChanged},
        {"a count of 0 still beats the fallback",
         {{"js_content_depends_on_javascript", 0}},
         IssueCode::jsContentDependsOnJavaScript},
        {"empty", {}, IssueCode::jsSiteReliesOnJavaScript},
        {"none of the three",
         {{"title_too_long", 5}, {"js_site_relies_on_javascript", 1}},
         IssueCode::jsSiteReliesOnJavaScript},
        {"unknown keys ignored",
         {{"js_canonical_changed_v2", 50}, {"JS_CANONICAL_CHANGED", 50}},
         IssueCode::jsSiteReliesOnJavaScript},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(leadingJavaScriptIssueCode(row.counts), row.expected);
    }
}

} // namespace
} // namespace vantorel
