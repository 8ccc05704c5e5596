// The comparison sheet's rules: segments and their counts, the context
// scan of each tab, the rows and the texts of empty tabs.

#include <VantorelModel/Screens/ComparisonView.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Tab = ComparisonView::Tab;

// The code and the URL are the only things that vary; the third argument stays empty and the
// detail is fixed, so two findings built from the same pair have equal inputs.
Finding finding(IssueCode code, std::string url) {
    return Finding::make(code, std::move(url), "", "detail");
}

// Equal copies are enough because the segment test looks at list lengths, not at what the lists
// hold.
std::vector<Finding> copies(const Finding& finding, std::size_t count) {
    return std::vector<Finding>(count, finding);
}

PageIndexability notIndexable(PageIndexability::Reason reason) {
    return PageIndexability::withReasons({reason});
}

std::vector<std::string> labels(const std::vector<ComparisonView::Segment>& segments) {
    std::vector<std::string> result;
    for (const auto& segment : segments)
        result.push_back(segment.label);
    return result;
}

// The same content object is labelled first empty and then filled, so the difference between the
// two label lists comes from the content alone.
TEST(ComparisonView, SegmentsCountEachListAndHideAnEmptyNotChecked) {
    const LocaleServices locale("en_US");
    const Finding page = finding(IssueCode::titleTooLong, "https://a.test/");
    ComparisonContent content;
    // An empty list of new, resolved or remaining findings still gets a segment with 0, whereas an
    // empty not-checked list gets no segment. That leaves four labels here and five below.
    EXPECT_EQ(labels(ComparisonView::segments(content, locale)),
              (std::vector<std::string>{"New 0", "Resolved 0", "Remaining 0", "Changed values"}));

    // 1000 is the smallest count that needs a group separator, so it shows the locale at work:
    // "New 1,000" here and "New 1.000" for de_DE below.
    content.comparison.introduced = copies(page, 1000);
    content.comparison.resolved = copies(page, 2);
    content.comparison.persisting = copies(page, 12345);
    content.comparison.notChecked = copies(page, 1);
    // One row is present, yet the expected label stays "Changed values" without a number. The
    // count of this tab can be read through rowCount instead.
    content.valueChangeRows = {{"Title", "https://a.test/", "a", "b", std::nullopt}};
    const std::vector<ComparisonView::Segment> segments = ComparisonView::segments(content, locale);
    EXPECT_EQ(labels(segments),
              (std::vector<std::string>{"New 1,000", "Resolved 2", "Remaining 12,345",
                                        "Not checked 1", "Changed values"}));
    std::vector<Tab> tabs;
    for (const auto& segment : segments)
        tabs.push_back(segment.tab);
    // With the not-checked list filled, the segments must match the enum exactly, in its declared
    // order and without gaps. Reordering the enum or the segments alone breaks this.
    const auto all = allCases<Tab>();
    EXPECT_EQ(tabs, std::vector<Tab>(all.begin(), all.end()));
    // rowCount picks the list by tab: the persisting findings give 12345, while the values tab
    // counts valueChangeRows and gives 1.
    EXPECT_EQ(ComparisonView::rowCount(content, Tab::persisting), 12345u);
    EXPECT_EQ(ComparisonView::rowCount(content, Tab::values), 1u);

    // Grouping follows the locale.
    EXPECT_EQ(ComparisonView::segments(content, LocaleServices("de_DE"))[0].label, "New 1.000");
}

// The context scan is the one whose page data explains a finding. Tabs about issues the later scan
// reported use the head; resolved and not-checked findings came from the earlier scan and use the
// base.
TEST(ComparisonView, EachTabHasItsContextScanAndEmptyText) {
    struct Case {
        Tab tab;
        ComparisonView::ContextScan context;
        std::string_view empty;
    };
    using Context = ComparisonView::ContextScan;
    // The values tab has no context scan at all, because its rows are value changes and not
    // findings.
    const Case cases[] = {
        {Tab::introduced, Context::head, "No issues appeared since the earlier scan."},
        {Tab::resolved, Context::base, "No issues from the earlier scan were resolved."},
        {Tab::persisting, Context::head, "No issues carried over."},
        {Tab::notChecked, Context::base,
         "The later scan checked every resource the earlier scan's issues were about."},
        {Tab::values, Context::none, "No page values, sitemaps or robots.txt rules changed."},
    };
    for (const Case& test : cases) {
        // The trace names the tab in a failure message; without it, a failure inside the loop
        // would not say which case it belongs to.
        SCOPED_TRACE(rawValue(test.tab));
        EXPECT_EQ(ComparisonView::contextScan(test.tab), test.context);
        EXPECT_EQ(ComparisonView::emptyText(test.tab), test.empty);
    }
}

// Each finding tab gets the same three findings, at index 0 a page with stored indexability, at 1
// an unknown page and at 2 a site-wide code. The expected texts then depend only on which scan the
// tab reads.
TEST(ComparisonView, FindingRowsTakeTheContextScansIndexabilityAndDependency) {
    const std::string page = "https://a.test/page";
    const Finding onPage = finding(IssueCode::titleTooLong, page);
    const Finding elsewhere = finding(IssueCode::titleTooLong, "https://a.test/unknown");
    // This finding uses the URL that does have an indexability entry. Its missing context must
    // therefore come from the issue code and not from a failed lookup.
    const Finding siteWide = finding(IssueCode::jsSiteReliesOnJavaScript, page);
    ComparisonContent content;
    // The page was noindex in the earlier scan and redirects in the later one.
    content.baseIndexability = {{page, notIndexable(PageIndexability::Reason::noindex)}};
    // Both scans know the page but give different reasons, so the resulting line reveals which map
    // was read: "noindex" means the base, "redirects" the head.
    content.headIndexability = {{page, notIndexable(PageIndexability::Reason::redirected)}};
    JavaScriptDependency dependency;
    dependency.comparedPages = 8;
    dependency.affectedPages = 3;
    // Only the earlier scan gets a summary; the later one keeps its default. The site-wide item is
    // compared with one built from the matching scan's value.
    content.baseJavaScriptDependency = dependency;
    for (const Tab tab : {Tab::introduced, Tab::resolved, Tab::persisting, Tab::notChecked}) {
        SCOPED_TRACE(rawValue(tab));
        // The expectation is derived from contextScan, whose answer for each tab is fixed by the
        // test above, so the two tests have to change together.
        const bool base = ComparisonView::contextScan(tab) == ComparisonView::ContextScan::base;
        // A fresh copy for each tab keeps the findings of one round out of the next, and the other
        // lists stay empty.
        ComparisonContent tabContent = content;
        // The reference points into this round's copy. The last branch stands for notChecked
        // without testing for it, so adding the values tab to the loop would fill the wrong list.
        auto& list = tab == Tab::introduced   ? tabContent.comparison.introduced
                     : tab == Tab::resolved   ? tabContent.comparison.resolved
                     : tab == Tab::persisting ? tabContent.comparison.persisting
                                              : tabContent.comparison.notChecked;
        list = {onPage, elsewhere, siteWide};

        const ComparisonFindingRow first = ComparisonView::findingRow(tabContent, tab, 0);
        EXPECT_EQ(first.finding, onPage);
        EXPECT_FALSE(first.expanded);
        // The base tabs carry a dependency summary, yet the item of an ordinary page finding must
        // equal one built without it.
        EXPECT_EQ(first.item, ComparisonFindingDisplay::item(onPage, std::nullopt));
        EXPECT_EQ(first.indexabilityLine(),
                  base ? "Not indexable (noindex)" : "Not indexable (redirects)");
        // findingContext has to agree with the context stored in the row, since both answer the
        // same question for one index.
        EXPECT_EQ(ComparisonView::findingContext(tabContent, tab, 0), first.context);

        // No entry for the URL, or a site-wide code: no page context.
        EXPECT_EQ(ComparisonView::findingRow(tabContent, tab, 1).context, std::nullopt);
        const ComparisonFindingRow site = ComparisonView::findingRow(tabContent, tab, 2);
        EXPECT_EQ(site.context, std::nullopt);
        EXPECT_EQ(site.indexabilityLine(), std::nullopt);
        // The site assessment reads the context scan's dependency summary.
        EXPECT_EQ(site.item, ComparisonFindingDisplay::item(
                                 siteWide, base ? content.baseJavaScriptDependency
                                                : content.headJavaScriptDependency));
    }
}

// An earlier scan that stopped early leaves later findings on pages it never
// reached not checked; they keep the later scan's context.
TEST(ComparisonView, NotCheckedFindingsOnPagesOnlyTheLaterScanReachedTakeItsContext) {
    // One page is known to both scans and the other to the later scan alone; the names say which.
    const std::string both = "https://a.test/both";
    const std::string later = "https://a.test/later";
    ComparisonContent content;
    content.baseIndexability = {{both, notIndexable(PageIndexability::Reason::noindex)}};
    content.headIndexability = {{both, notIndexable(PageIndexability::Reason::redirected)},
                                {later, notIndexable(PageIndexability::Reason::noindex)}};
    // Index 0 finds its page in the base and stops there, although the head has an entry too.
    // Index 1 misses in the base and falls back to the head.
    content.comparison.notChecked = {finding(IssueCode::titleTooLong, both),
                                     finding(IssueCode::titleTooLong, later)};
    EXPECT_EQ(ComparisonView::findingRow(content, Tab::notChecked, 0).indexabilityLine(),
              "Not indexable (noindex)");
    // The text equals the one above but comes from the other map: for this page the base has no
    // entry, and the head's reason is noindex.
    EXPECT_EQ(ComparisonView::findingRow(content, Tab::notChecked, 1).indexabilityLine(),
              "Not indexable (noindex)");
    EXPECT_EQ(ComparisonView::findingContext(content, Tab::notChecked, 1),
              notIndexable(PageIndexability::Reason::noindex));
    // A resolved finding is the earlier scan's alone.
    content.comparison.resolved = content.comparison.notChecked;
    // The same finding gets no context here although the head still has an entry for its page, so
    // the fallback belongs to the not-checked tab and not to lookups in general.
    EXPECT_EQ(ComparisonView::findingRow(content, Tab::resolved, 1).context, std::nullopt);
}

TEST(ComparisonView, AnIndexablePageHasNoIndexabilityLine) {
    // The context is present but carries no reasons. This differs from an absent context, the
    // nullopt of the earlier tests, though both leave the line out.
    const ComparisonFindingRow row{
        finding(IssueCode::titleTooLong, "https://a.test/"), PageIndexability{}, {}, false};
    EXPECT_EQ(row.indexabilityLine(), std::nullopt);
}

// The second row stands for several pages and has an empty URL, and that empty string is what
// removes the line. The first row also has no old value, which doesn't affect its URL line.
TEST(ComparisonView, ValueChangeRowsShowAURLLineOnlyForOnePage) {
    ComparisonContent content;
    content.valueChangeRows = {
        {"Title", "https://a.test/", std::nullopt, "New title", std::nullopt},
        {"More", "", std::nullopt, std::nullopt,
         "5 more page changes. The export has all of them."},
    };
    const ValueChangeRow added = ComparisonView::valueChangeRow(content, 0);
    EXPECT_EQ(added.urlLine(), "https://a.test/");
    // The stored row must come through unchanged, with its missing old value still missing.
    EXPECT_EQ(added.row, content.valueChangeRows[0]);
    EXPECT_EQ(ComparisonView::valueChangeRow(content, 1).urlLine(), std::nullopt);
}

// A new view starts on the introduced tab and without content, and its times line needs nothing
// but the two records.
TEST(ComparisonView, ExportWaitsForTheContentAndTheTimesLineJoinsBothStarts) {
    const LocaleServices locale("en_US");
    ScanRecord base;
    base.startedAt = Date(std::chrono::seconds(1'700'000'000));
    ScanRecord head;
    // The starts are 90,000 seconds, or 25 hours, apart, so the two formatted times differ and a
    // swapped order would fail.
    head.startedAt = Date(std::chrono::seconds(1'700'090'000));
    ComparisonView view(base, head);
    EXPECT_EQ(view.tab(), Tab::introduced);
    EXPECT_FALSE(view.isExportEnabled());
    // The content is empty on purpose: export depends on content having arrived, not on there
    // being rows to write.
    view.setContent(std::make_shared<ComparisonContent>());
    EXPECT_TRUE(view.isExportEnabled());
    // The expected text is built with the same locale object, so the check covers the order and
    // the arrow without fixing a date format or time zone.
    EXPECT_EQ(view.timesLine(locale),
              locale.dateTime(base.startedAt) + " \u2192 " + locale.dateTime(head.startedAt));
}

TEST(ComparisonView, AScanThatDidNotCompleteIsCalledPartial) {
    // The two flags are independent: each status affects the note of its own side only, and the
    // last case has both notes at once.
    const struct {
        ScanStatus base;
        ScanStatus head;
        bool partialBase;
        bool partialHead;
    } cases[] = {
        {ScanStatus::completed, ScanStatus::completed, false, false},
        {ScanStatus::cancelled, ScanStatus::completed, true, false},
        {ScanStatus::interrupted, ScanStatus::completed, true, false},
        {ScanStatus::failed, ScanStatus::completed, true, false},
        {ScanStatus::completed, ScanStatus::cancelled, false, true},
        {ScanStatus::completed, ScanStatus::interrupted, false, true},
        {ScanStatus::completed, ScanStatus::failed, false, true},
        {ScanStatus::cancelled, ScanStatus::cancelled, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(rawValue(row.base)) + " to " + std::string(rawValue(row.head)));
        ScanRecord base;
        base.status = row.base;
        ScanRecord head;
        head.status = row.head;
        const ComparisonView view(base, head);
        // Wrapping the text in std::optional gives both branches of the conditional a common type,
        // since a plain text and nullopt have none.
        EXPECT_EQ(view.partialBaseNote(),
                  row.partialBase ? std::optional(ComparisonView::partialBaseText) : std::nullopt);
        EXPECT_EQ(view.partialHeadNote(),
                  row.partialHead ? std::optional(ComparisonView::partialHeadText) : std::nullopt);
    }
}

} // namespace
} // namespace vantorel
