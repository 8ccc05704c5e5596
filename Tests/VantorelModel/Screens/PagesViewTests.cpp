/*
 * These tests pin down how the pages table is built from loaded scan content, from raw pages to
 * finished cells. Most start with a ScanContent, let pageRows join each page with its issue count
 * and link metrics, and pass the rows with a PagesView through visiblePageRows, which filters and
 * sorts them. Cell texts, count texts, header clicks and the inspected page are then checked on
 * top of that. Rows point into the content they were built from, so each test keeps its content or
 * page snapshots alive in locals for as long as the rows are used. Most of the tests are tables of
 * cases, with a scoped trace naming the case that fails.
 */
#include <VantorelModel/Screens/LocaleServices.h>
#include <VantorelModel/Screens/PagesView.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

// Builds the smallest page a test needs. A missing title and an empty one stay distinct here,
// because the sort treats them alike while other code may look at the optional itself. Status 0
// stands for a page that got no response.
PageSnapshot page(std::string url, std::optional<std::string> title = std::nullopt,
                  std::int64_t status = 200) {
    PageSnapshot snapshot{.url = url, .finalURL = url, .statusCode = status};
    snapshot.title = std::move(title);
    return snapshot;
}

// Makes a finding where only the URL matters; the rows count findings by URL, so most tests leave
// the code at its default.
Finding findingOn(std::string url, IssueCode code = IssueCode::titleMissing) {
    return Finding::make(code, std::move(url), "", "detail");
}

// Reduces rows to their URLs in order, so one comparison checks both which rows remain and how
// they are sorted.
std::vector<std::string> urls(const std::vector<PageRow>& rows) {
    std::vector<std::string> result;
    for (const PageRow& row : rows)
        result.push_back(row.url());
    return result;
}

// The function-local static is built once, on first use, and then shared by the tests that need
// en_US formatting.
const LocaleServices& enUS() {
    static const LocaleServices locale("en_US");
    return locale;
}

TEST(PagesViewRows, IssueCountsMatchThePageURLExactly) {
    ScanContent content;
    content.pages = {page("https://a.test/"), page("https://a.test/x"), page("https://a.test/y")};
    // Another form of the address, and a finding on a resource, count for no page.
    content.findings = {findingOn("https://a.test/x"), findingOn("https://a.test/x/"),
                        findingOn("https://a.test/x"), findingOn("https://A.test/"),
                        findingOn("https://a.test/style.css")};
    content.linkMetrics = {{"https://a.test/", PageLinkMetrics{.inlinks = 4, .clickDepth = 0}},
                           {"https://a.test/y", PageLinkMetrics{.inlinks = 0}}};

    // Each row holds a pointer into content.pages, so the vector must not be resized or destroyed
    // while the rows are in use.
    const std::vector<PageRow> rows = pageRows(content);
    // An assertion rather than an expectation, because the indexing below would run past the end
    // if rows were missing.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(urls(rows), (std::vector<std::string>{"https://a.test/", "https://a.test/x",
                                                    "https://a.test/y"}));
    EXPECT_EQ(rows[0].issues, 0);
    EXPECT_EQ(rows[1].issues, 2);
    EXPECT_EQ(rows[2].issues, 0);
    EXPECT_EQ(rows[0].links, (PageLinkMetrics{.inlinks = 4, .clickDepth = 0}));
    // A page without an entry in linkMetrics keeps an empty optional, which is different from the
    // page below it that has metrics with 0 inlinks. The inlinks column later shows a dash for the
    // first and "0" for the second.
    EXPECT_FALSE(rows[1].links);
    EXPECT_EQ(rows[2].links, (PageLinkMetrics{.inlinks = 0}));
    EXPECT_EQ(rows[0].page, &content.pages[0]) << "rows point into the loaded content";
}

// A null pointer means content is still loading, while loaded content without pages is a state of
// its own. One page is enough for the table.
TEST(PagesViewRows, BodyFollowsTheLoadedContent) {
    EXPECT_EQ(pagesBody(nullptr), PagesBody::loading);
    ScanContent empty;
    EXPECT_EQ(pagesBody(&empty), PagesBody::noPages);
    ScanContent one;
    one.pages = {page("https://a.test/")};
    EXPECT_EQ(pagesBody(&one), PagesBody::table);
}

struct FilterCase {
    std::string name;
    std::string search;
    bool onlyWithIssues = false;
    std::vector<std::string> expected;
};

// The search text is trimmed of spaces and tabs, lower-cased and looked for as a substring of the
// URL or title; the issues filter must hold as well. No sort order is given, so the expected lists
// are in the default order, URL ascending.
TEST(PagesViewFilter, KeepsRowsByURLTitleAndIssues) {
    ScanContent content;
    content.pages = {page("https://a.test/blog/first", "First post"),
                     page("https://a.test/about", "My BLOG"), page("https://a.test/contact"),
                     page("https://a.test/caf\u00C9", "Stra\u00DFe")};
    // The second finding has a trailing slash that the contact page lacks, so only the about page
    // has an issue.
    content.findings = {findingOn("https://a.test/about"), findingOn("https://a.test/contact/")};
    const std::vector<PageRow> rows = pageRows(content);
    // Sorted by URL, not in loaded order: the blog post was loaded first but comes second here.
    const std::vector<std::string> all{"https://a.test/about", "https://a.test/blog/first",
                                       "https://a.test/caf\u00C9", "https://a.test/contact"};

    // " blog " finds the about page through its title "My BLOG" and the post through its URL, but
    // "/Blog" finds only the post, since the slash occurs in no title. "strasse" misses "Straße"
    // because lower-casing leaves ß as it is. "first" with the issues filter matches the post's
    // text, yet the post has no issue, so nothing is left.
    const std::vector<FilterCase> cases{
        {"empty shows every row", "", false, all},
        {"only spaces and tabs show every row", " \t  ", false, all},
        {"trimmed and case-insensitive on URL and title",
         "  /Blog\t",
         false,
         {"https://a.test/blog/first"}},
        {"title matches", " blog ", false, {"https://a.test/about", "https://a.test/blog/first"}},
        {"line breaks are not trimmed", "blog\n", false, {}},
        {"inner spaces stay", "my  blog", false, {}},
        {"non-ASCII lower-casing of the URL", "CAF\u00C9", false, {"https://a.test/caf\u00C9"}},
        {"no other normalisation: full case mapping only", "strasse", false, {}},
        {"only pages with issues", "", true, {"https://a.test/about"}},
        {"both filters", "first", true, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PagesView view{.search = c.search, .onlyWithIssues = c.onlyWithIssues};
        EXPECT_EQ(urls(visiblePageRows(rows, view)), c.expected);
    }
    // Trimming stops at the first character that is neither space nor tab. The final space goes,
    // but the line break before it stays and becomes part of the needle.
    EXPECT_EQ(pagesFilterNeedle(" \tA/B\n "), "a/b\n");
}

TEST(PagesViewFilter, OnlyWithIssuesWithoutFindingsOnPagesLeavesAnEmptyTable) {
    ScanContent content;
    content.pages = {page("https://a.test/"), page("https://a.test/a"), page("https://a.test/b")};
    content.findings = {findingOn("https://a.test/robots.txt"), findingOn("https://a.test")};
    const std::vector<PageRow> rows = pageRows(content);

    const std::vector<PageRow> visible = visiblePageRows(rows, PagesView{.onlyWithIssues = true});
    EXPECT_TRUE(visible.empty());
    // pagesBody is given only the content and no view, so a filter that hides every row cannot
    // change the body. The count text is what tells the user that pages exist.
    EXPECT_EQ(pagesBody(&content), PagesBody::table) << "no empty state for a filtered table";
    EXPECT_EQ(pagesCountTexts(std::ssize(visible), std::ssize(content.pages), enUS()).full,
              "0 of 3 pages");
}

// The first entry in order is the main key; later ones only break its ties.
struct SortCase {
    std::string name;
    std::vector<PageSortComparator> order;
    std::vector<std::string> expected;
};

TEST(PagesViewSort, KeysSentinelsAndStableTies) {
    ScanContent content;
    // Loaded in the order b, a, d, c, e, which matches none of the expected lists, so a tie that
    // falls back to loaded order can be told from one broken by URL.
    content.pages = {
        page("https://a.test/b", "beta", 301),  page("https://a.test/a", std::nullopt, 200),
        page("https://a.test/d", "Alpha", 404), page("https://a.test/c", "alpha", 0),
        page("https://a.test/e", "", 200),
    };
    content.findings = {findingOn("https://a.test/d"), findingOn("https://a.test/d"),
                        findingOn("https://a.test/c")};
    content.linkMetrics = {
        {"https://a.test/b", PageLinkMetrics{.inlinks = 0, .clickDepth = 2}},
        {"https://a.test/d", PageLinkMetrics{.inlinks = 7}},
        {"https://a.test/e", PageLinkMetrics{.inlinks = 3, .clickDepth = 0}},
    };
    const std::vector<PageRow> rows = pageRows(content);
    using C = PagesColumn;
    const auto asc = [](C c) { return PageSortComparator{.column = c, .ascending = true}; };
    const auto desc = [](C c) { return PageSortComparator{.column = c, .ascending = false}; };

    // Pages a and e both have status 200, and a stays before e in both directions. Descending
    // therefore reverses the comparison, not the finished list, which would put e first. By depth,
    // e (0) and b (2) come before a, d and c, which have no depth and keep their loaded order. In
    // the last case the three tie on the same key and the second key, URL descending, makes them
    // d, c, a.
    const std::vector<SortCase> cases{
        {"default: URL ascending",
         PagesView{}.sortOrder,
         {"https://a.test/a", "https://a.test/b", "https://a.test/c", "https://a.test/d",
          "https://a.test/e"}},
        {"status: no response first, equal codes in loaded order",
         {asc(C::status)},
         {"https://a.test/c", "https://a.test/a", "https://a.test/e", "https://a.test/b",
          "https://a.test/d"}},
        {"status descending keeps ties in loaded order",
         {desc(C::status)},
         {"https://a.test/d", "https://a.test/b", "https://a.test/a", "https://a.test/e",
          "https://a.test/c"}},
        {"title: untitled and empty titles first, then code-point order (case-sensitive)",
         {asc(C::title)},
         {"https://a.test/a", "https://a.test/e", "https://a.test/d", "https://a.test/c",
          "https://a.test/b"}},
        {"issues descending, ties by URL",
         {desc(C::issues), asc(C::url)},
         {"https://a.test/d", "https://a.test/c", "https://a.test/a", "https://a.test/b",
          "https://a.test/e"}},
        {"inlinks: no metrics (-1) before 0 inlinks",
         {asc(C::inlinks)},
         {"https://a.test/a", "https://a.test/c", "https://a.test/b", "https://a.test/e",
          "https://a.test/d"}},
        {"depth: no metrics and no depth last",
         {asc(C::depth)},
         {"https://a.test/e", "https://a.test/b", "https://a.test/a", "https://a.test/d",
          "https://a.test/c"}},
        {"depth descending puts them first",
         {desc(C::depth), desc(C::url)},
         {"https://a.test/d", "https://a.test/c", "https://a.test/a", "https://a.test/b",
          "https://a.test/e"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(urls(visiblePageRows(rows, PagesView{.sortOrder = c.order})), c.expected);
    }
}

// The keys that stand in for missing values lie outside the real range: -1 is below 0 inlinks, and
// the largest 64-bit value is above any real depth. Metrics without a click depth give the same
// depth key as no metrics. A missing title becomes the empty string, so it ties with an empty
// title.
TEST(PagesViewSort, SentinelKeys) {
    // A named local, because the rows below keep its address.
    const PageSnapshot p = page("https://a.test/");
    EXPECT_EQ((PageRow{.page = &p}.sortInlinks()), -1);
    EXPECT_EQ((PageRow{.page = &p}.sortDepth()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((PageRow{.page = &p, .links = PageLinkMetrics{.inlinks = 2}}.sortDepth()),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(
        (PageRow{.page = &p, .links = PageLinkMetrics{.inlinks = 2, .clickDepth = 5}}.sortDepth()),
        5);
    EXPECT_EQ((PageRow{.page = &p}.sortTitle()), "");
}

TEST(PagesViewSort, TextKeysCompareCodePointsOfTheNFCForm) {
    // Composed and decomposed é are equal (loaded order stays); U+FF5E sorts
    // before U+1F600 by code point although UTF-16 units order them the other way.
    ScanContent content;
    // The "f" page shows that normalisation takes place. Without it, "e" plus the combining accent
    // would start with U+0065 and sort before "f" (U+0066); composed to U+00E9, it sorts after.
    // Pages 2 and 4 then have equal keys and stay in loaded order.
    content.pages = {page("https://a.test/1", "\U0001F600"), page("https://a.test/2", "e\u0301"),
                     page("https://a.test/3", "\uFF5E"), page("https://a.test/4", "\u00E9"),
                     page("https://a.test/5", "f")};
    const std::vector<PageRow> rows = pageRows(content);
    const std::vector<PageRow> sorted = visiblePageRows(
        rows, PagesView{.sortOrder = {{.column = PagesColumn::title, .ascending = true}}});
    EXPECT_EQ(urls(sorted),
              (std::vector<std::string>{"https://a.test/5", "https://a.test/2", "https://a.test/4",
                                        "https://a.test/3", "https://a.test/1"}));
    // Compares each row with the one before it, starting at 1 so that i - 1 is valid. Equal is
    // allowed because the two forms of é compare as 0.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        SCOPED_TRACE(sorted[i].url());
        EXPECT_LE(
            LocaleServices::compareCodePoints(sorted[i - 1].sortTitle(), sorted[i].sortTitle()), 0)
            << "the table agrees with the shared comparator";
    }
}

// A click on the leading column flips its direction. A click on another column puts it first,
// ascending, and drops its old entry so that no column appears twice; the remaining keys keep
// their order and act as tie-breakers.
TEST(PagesViewSort, HeaderClicks) {
    using C = PagesColumn;
    const PageSortComparator urlAsc{.column = C::url, .ascending = true};
    struct Case {
        std::string name;
        std::vector<PageSortComparator> before;
        C clicked;
        std::vector<PageSortComparator> after;
    };
    // In the fourth case the order issues, status descending, URL becomes status ascending,
    // issues, URL: the earlier descending direction of status is not remembered.
    const std::vector<Case> cases{
        {"the first column again reverses it", {urlAsc}, C::url, {{C::url, false}}},
        {"and back", {{C::url, false}}, C::url, {urlAsc}},
        {"a new column goes first, ascending, the old keys behind it",
         {urlAsc},
         C::issues,
         {{C::issues, true}, urlAsc}},
        {"a column further back moves to the front once",
         {{C::issues, true}, {C::status, false}, urlAsc},
         C::status,
         {{C::status, true}, {C::issues, true}, urlAsc}},
        {"an empty order", {}, C::depth, {{C::depth, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sortOrderAfterClick(c.before, c.clicked), c.after);
    }
}

// Status 0 gives "Error", with the fetch error as help or "No response" when there is none. For
// other codes the fetch error is ignored, as the 299 case with "late error" shows. The 2xx codes
// use the primary colour and 3xx orange; codes outside these, even 103 and 1234, are red.
TEST(PagesViewCells, StatusCell) {
    struct Case {
        std::int64_t status;
        std::optional<std::string> fetchError;
        PageCell expected;
    };
    const std::vector<Case> cases{
        {0, std::nullopt, {"Error", CellTextRole::red, "No response"}},
        {0, "The request timed out.", {"Error", CellTextRole::red, "The request timed out."}},
        {103, std::nullopt, {"103", CellTextRole::red, std::nullopt}},
        {200, std::nullopt, {"200", CellTextRole::primary, std::nullopt}},
        {299, "late error", {"299", CellTextRole::primary, std::nullopt}},
        {301, std::nullopt, {"301", CellTextRole::orange, std::nullopt}},
        {399, std::nullopt, {"399", CellTextRole::orange, std::nullopt}},
        {404, std::nullopt, {"404", CellTextRole::red, std::nullopt}},
        {1234, std::nullopt, {"1234", CellTextRole::red, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        PageSnapshot p = page("https://a.test/", std::nullopt, c.status);
        p.fetchError = c.fetchError;
        EXPECT_EQ(statusCodeCell(p), c.expected);
    }
}

TEST(PagesViewCells, TextsRolesAndHelp) {
    // The URL is percent-encoded and the title contains markup: the cell must decode the first for
    // display while its help keeps the encoded form, and must pass the second through unchanged.
    const PageSnapshot titled = page("https://a.test/caf%C3%A9?q=1", "<b>x</b>");
    const PageSnapshot untitled = page("https://a.test/");
    // The numbers are all above 999 so that grouping shows: issues become "12,345", while inlinks
    // and depth stay "1234" and "1000".
    const PageRow rich{.page = &titled,
                       .issues = 12345,
                       .links = PageLinkMetrics{.inlinks = 1234, .clickDepth = 1000}};
    const PageRow bare{.page = &untitled};
    const PageRow noDepth{.page = &untitled, .links = PageLinkMetrics{.inlinks = 0}};
    const std::string dash = "\u2014";
    // Shown as help for a missing depth, whether the page has no metrics or has metrics without a
    // depth.
    const std::string unreachable =
        "No followed internal link from the start URL reaches this page.";
    struct Case {
        std::string name;
        const PageRow* row;
        PagesColumn column;
        PageCell expected;
    };
    // An empty {} in the help position means no help text. Zero is treated differently by column:
    // 0 issues are in the secondary colour, but 0 inlinks in the primary one, since there the
    // secondary colour is for the dash of a page without metrics.
    const std::vector<Case> cases{
        {"URL shows the path, full URL as help",
         &rich,
         PagesColumn::url,
         {"/caf\u00E9?q=1", CellTextRole::primary, "https://a.test/caf%C3%A9?q=1"}},
        {"title as written", &rich, PagesColumn::title, {"<b>x</b>", CellTextRole::primary, {}}},
        {"no title", &bare, PagesColumn::title, {dash, CellTextRole::secondary, {}}},
        {"issues grouped", &rich, PagesColumn::issues, {"12,345", CellTextRole::primary, {}}},
        {"no issues in the secondary colour",
         &bare,
         PagesColumn::issues,
         {"0", CellTextRole::secondary, {}}},
        {"inlinks plain", &rich, PagesColumn::inlinks, {"1234", CellTextRole::primary, {}}},
        {"zero inlinks", &noDepth, PagesColumn::inlinks, {"0", CellTextRole::primary, {}}},
        {"no metrics", &bare, PagesColumn::inlinks, {dash, CellTextRole::secondary, {}}},
        {"depth plain with help",
         &rich,
         PagesColumn::depth,
         {"1000", CellTextRole::primary, "Clicks from the start URL"}},
        {"metrics without depth",
         &noDepth,
         PagesColumn::depth,
         {dash, CellTextRole::secondary, unreachable}},
        {"no metrics, no depth",
         &bare,
         PagesColumn::depth,
         {dash, CellTextRole::secondary, unreachable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageCell(*c.row, c.column, enUS()), c.expected);
    }
}

// The long text takes singular or plural from the loaded count, the short one from the visible
// count. With 1 of 12 visible they read "1 of 12 pages" and "1 page". Zero takes the plural.
TEST(PagesViewCount, LongAndShortTexts) {
    struct Case {
        std::int64_t visible;
        std::int64_t loaded;
        PagesCountTexts expected;
    };
    const std::vector<Case> cases{
        {3, 3, {"3 of 3 pages", "3 pages"}},
        {1, 1, {"1 of 1 page", "1 page"}},
        {1, 12, {"1 of 12 pages", "1 page"}},
        {0, 12, {"0 of 12 pages", "0 pages"}},
        {1234, 10000, {"1,234 of 10,000 pages", "1,234 pages"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.full);
        EXPECT_EQ(pagesCountTexts(c.visible, c.loaded, enUS()), c.expected);
    }
    // The locale changes only the digit grouping; the words stay English.
    EXPECT_EQ(pagesCountTexts(1234, 10000, LocaleServices("de_DE")).full, "1.234 of 10.000 pages");
}

// The selection is a URL, looked up among the rows that are visible at the moment. Nothing is
// shown when it is empty, hidden by the filter or not a page of the scan.
TEST(PagesViewInspector, SelectionAmongVisibleRows) {
    ScanContent content;
    content.pages = {page("https://a.test/", "Home"), page("https://a.test/blog", "Blog")};
    // The info finding is loaded before the critical one, so the order expected below can only
    // come from sorting by severity.
    content.findings = {
        Finding{.code = IssueCode::titleMissing,
                .severity = Severity::info,
                .url = "https://a.test/blog",
                .detail = "info later"},
        findingOn("https://a.test/"),
        Finding{.code = IssueCode::titleMissing,
                .severity = Severity::critical,
                .url = "https://a.test/blog",
                .detail = "critical first"},
        findingOn("https://a.test/blog/"),
    };
    const PageIndexingStatus status{};
    content.indexingStatus = {{"https://a.test/blog", status}};
    const std::vector<PageRow> rows = pageRows(content);

    PagesView view;
    EXPECT_FALSE(inspectedPage(content, visiblePageRows(rows, view), view.selection))
        << "nothing selected";

    view.selection = "https://a.test/blog";
    auto shown = inspectedPage(content, visiblePageRows(rows, view), view.selection);
    // Stops the test here if no page is shown, because the lines below dereference the optional.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->page, &content.pages[1]);
    EXPECT_EQ(shown->facts, &content.facts);
    EXPECT_EQ(shown->indexingStatus, status);
    ASSERT_EQ(shown->findings.size(), 2u) << "only findings on the exact URL";
    EXPECT_EQ(shown->findings[0].severity, Severity::critical);
    EXPECT_EQ(shown->findings[0].detail, "critical first");
    EXPECT_EQ(shown->findings[1].severity, Severity::info);

    // "home" occurs only in the title of the start page, so the selected blog page drops out of
    // the visible rows. The selection is kept, and clearing the search brings the page back
    // without another click.
    view.search = "home";
    EXPECT_FALSE(inspectedPage(content, visiblePageRows(rows, view), view.selection))
        << "a selection hidden by the filter shows no page";
    EXPECT_EQ(view.selection, "https://a.test/blog") << "while the selection stays";
    view.search.clear();
    EXPECT_TRUE(inspectedPage(content, visiblePageRows(rows, view), view.selection));

    view.selection = "https://a.test/";
    shown = inspectedPage(content, visiblePageRows(rows, view), view.selection);
    ASSERT_TRUE(shown);
    // Only the blog page has an entry in indexingStatus; a page without one gets an empty
    // optional, not a default status.
    EXPECT_FALSE(shown->indexingStatus);
    EXPECT_EQ(shown->findings.size(), 1u);

    view.selection = "https://a.test/gone";
    EXPECT_FALSE(inspectedPage(content, visiblePageRows(rows, view), view.selection));
}

TEST(PagesViewHeaders, ColumnsInOrder) {
    std::vector<std::string> titles;
    // Casting 0 to pagesColumnCount - 1 relies on the enumerators being consecutive from 0, in
    // display order. A new column has to be counted in pagesColumnCount and added to the list
    // below.
    for (int c = 0; c < pagesColumnCount; ++c)
        titles.push_back(pagesHeader(static_cast<PagesColumn>(c)).title);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Status", "URL", "Title", "Issues", "Inlinks", "Depth"}));
    EXPECT_EQ(pagesHeader(PagesColumn::depth).maximumWidth, 70);
    EXPECT_FALSE(pagesHeader(PagesColumn::title).maximumWidth);
}

} // namespace
} // namespace vantorel
