/*
 * Checks the rules that turn a scan's findings and the view state into what the issues screen
 * shows: rows, pickers, empty states, inspector and context menu. Most tests load a small scan,
 * build FindingSortKeys from its findings and pass both to visibleRows, which filters by scope,
 * code and view state and then sorts. A row's id is the position of its finding in the scan, so
 * the expected lists are lists of positions. The inspector and the context menu take the visible
 * rows as input, and so offer nothing for a finding that the filters hide. Picker counts come from
 * the findings instead and do not depend on the view state.
 */
#include <Tests/VantorelModel/Screens/IssuesFixture.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Screens/IssuesViewState.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::issueFinding;
using testing::issuesContent;
using testing::issuesFixture;

// The locale is fixed, so the sort order and the comma in "1,234" do not depend on the machine's
// settings. It is built on first use and shared by the tests.
const LocaleServices& english() {
    static const LocaleServices locale("en_US");
    return locale;
}

// Keeps the order of the rows, so one comparison checks both which findings are visible and how
// they are sorted.
std::vector<std::int64_t> ids(const std::vector<FindingRow>& rows) {
    std::vector<std::int64_t> result;
    for (const FindingRow& row : rows)
        result.push_back(row.id);
    return result;
}

// The sort keys are built from the same findings that are filtered. Keys from another scan would
// not fit, since rows are known by their position.
std::vector<std::int64_t> visibleIDs(const ScanContent& content, const IssueScope& scope,
                                     std::optional<IssueCode> code, const IssuesViewState& state) {
    const FindingSortKeys keys(content.findings, english());
    return ids(visibleRows(content, scope, code, state, keys));
}

const IssueScope seo = IssueScope::seo();
const IssueScope agents = IssueScope::category(IssueCategory::agentReadiness);
const IssueScope metadata = IssueScope::category(IssueCategory::metadata);

// Sets the three filters that live in the view state and leaves the sort order at its default.
// Scope and issue code are not part of the state and are passed separately.
IssuesViewState viewWith(std::optional<Severity> severity, std::string search,
                         std::optional<PageIndexabilityFilter> indexability) {
    IssuesViewState state;
    state.severity = severity;
    state.search = std::move(search);
    state.indexability = indexability;
    return state;
}

// Scope, code, severity, pages and search must all accept a finding for it to stay. Metadata keeps
// 1 and 2, for example, and adding the severity info leaves only 2.
TEST(IssuesVisibleRows, FiltersCombine) {
    struct Case {
        const char* name;
        IssueScope scope;
        std::optional<Severity> severity;
        std::optional<IssueCode> code;
        std::optional<PageIndexabilityFilter> pages;
        std::string query;
        std::vector<std::int64_t> expected; // in the default order: severity, then loaded order
    };
    using enum PageIndexabilityFilter;
    // With nothing set, the order is critical 1, high 3, the warnings 0 and 5 in loaded order,
    // then info 2; position 4 belongs to agent readiness and is left out. The Pages filter keeps 1
    // and 2 because /a is indexable. It drops 3, whose URL has no page record, and 5, which is
    // site-wide even though its URL has one.
    const Case cases[] = {
        {"nothing set: every SEO finding", seo, {}, {}, {}, "", {1, 3, 0, 5, 2}},
        {"agent readiness scope", agents, {}, {}, {}, "", {4}},
        {"category scope", metadata, {}, {}, {}, "", {1, 2}},
        {"severity", seo, Severity::warning, {}, {}, "", {0, 5}},
        {"issue code", seo, {}, IssueCode::titleTooLong, {}, "", {2}},
        {"indexable pages leave out site-wide and pageless findings",
         seo,
         {},
         {},
         indexable,
         "",
         {1, 2}},
        {"not indexable pages", seo, {}, {}, notIndexable, "", {0}},
        {"scope and severity", metadata, Severity::info, {}, {}, "", {2}},
        {"severity and pages with nothing in common",
         seo,
         Severity::critical,
         {},
         notIndexable,
         "",
         {}},
        {"query in the issue title, any case, spaces and tabs trimmed",
         seo,
         {},
         {},
         {},
         "  \tPAGE TITLE\t ",
         {1, 2}},
        {"query in the URL", seo, {}, {}, {}, "sitemap.XML", {3}},
        {"query in the detail", seo, {}, {}, {}, "mismatched", {3}},
        {"the subject is never searched", seo, {}, {}, {}, "<b>x</b>", {}},
        {"a line break is not trimmed", seo, {}, {}, {}, "page title\n", {}},
        {"a query of spaces filters nothing", seo, {}, {}, {}, "   ", {1, 3, 0, 5, 2}},
    };
    const ScanContent content = issuesFixture();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            visibleIDs(content, row.scope, row.code, viewWith(row.severity, row.query, row.pages)),
            row.expected);
    }
}

// The scope and the issue code count as filters along with the view state's own, because clearing
// resets them too. A search of spaces counts as set although it hides no row, so the test is on
// the raw text and not on the trimmed query.
TEST(IssuesVisibleRows, ClearFiltersShowsWhileAnyFilterIsSet) {
    struct Case {
        const char* name;
        IssueScope scope;
        std::optional<IssueCode> code;
        IssuesViewState state;
        bool expected;
    };
    const Case cases[] = {
        {"nothing set", seo, {}, {}, false},
        {"a category scope", metadata, {}, {}, true},
        {"an issue code", seo, IssueCode::titleMissing, {}, true},
        {"a severity", seo, {}, viewWith(Severity::info, "", {}), true},
        {"a Pages filter", seo, {}, viewWith({}, "", PageIndexabilityFilter::indexable), true},
        {"a search of spaces alone", seo, {}, viewWith({}, "  ", {}), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hasActiveFilter(row.scope, row.code, row.state), row.expected);
    }
}

// The order is a list of keys with a flag for ascending, the primary key first. A click never
// drops the other keys: they stay behind the new one and go on breaking its ties.
TEST(IssuesSortOrder, HeaderClicksMakeTheKeyPrimaryAndKeepTheRestBehind) {
    using enum FindingSortKey;
    const FindingSortOrder start{{severityRank, true}};
    const FindingSortOrder byTitle = afterHeaderClick(start, title);
    EXPECT_EQ(byTitle, (FindingSortOrder{{title, true}, {severityRank, true}}));
    // A click on the key that is already primary only flips its direction, and the keys behind it
    // do not move.
    const FindingSortOrder reversed = afterHeaderClick(byTitle, title);
    EXPECT_EQ(reversed, (FindingSortOrder{{title, false}, {severityRank, true}}));
    // A key further back moves to the front ascending, once.
    EXPECT_EQ(afterHeaderClick(reversed, severityRank),
              (FindingSortOrder{{severityRank, true}, {title, false}}));
    // The first click puts url in front, ascending, and the second turns it to descending. The
    // title key keeps the descending direction it had before it was pushed back.
    EXPECT_EQ(afterHeaderClick(afterHeaderClick(reversed, url), url),
              (FindingSortOrder{{url, false}, {title, false}, {severityRank, true}}));
}

TEST(IssuesSortOrder, TextKeysCompareLocalizedAndTiesKeepLoadedOrder) {
    // The shared code gives the findings the same title and severity, so only URL and detail can
    // tell them apart.
    const auto at = [](std::string url, std::string detail) {
        return issueFinding(IssueCode::titleTooLong, std::move(url), std::move(detail));
    };
    // Positions 1 and 4 share a URL, which leaves a tie for a second key to break; 3 and 4 have
    // details that differ only in case.
    const ScanContent content = issuesContent({
        at("https://b.test/a", "a10"),
        at("https://a.test/z", "a2"),
        at("https://c.test/", "A3"),
        at("https://d.test/", "b"),
        at("https://a.test/z", "B"),
    });
    struct Case {
        const char* name;
        FindingSortOrder order;
        std::vector<std::int64_t> expected;
    };
    using enum FindingSortKey;
    // By detail, a2, A3 and a10 sort as 2, 3, 10, which gives 1, 2, 0. Then "b" and "B" tie and
    // stay as 3, 4, also in descending order, so that order is not simply the ascending one
    // reversed. By URL the hosts decide, so c.test and d.test come last although their path is the
    // shortest.
    const Case cases[] = {
        {"digit runs by value, case ignored, case ties stable", {{detail, true}}, {1, 2, 0, 3, 4}},
        {"descending keeps ties in loaded order", {{detail, false}}, {3, 4, 0, 2, 1}},
        {"the full URL, not the path", {{url, true}}, {1, 4, 0, 2, 3}},
        {"a second key breaks ties of the first", {{url, true}, {detail, false}}, {4, 1, 0, 2, 3}},
        {"equal on every key: loaded order",
         {{severityRank, true}, {title, true}},
         {0, 1, 2, 3, 4}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        IssuesViewState state;
        state.sortOrder = row.order;
        EXPECT_EQ(visibleIDs(content, seo, std::nullopt, state), row.expected);
    }
}

// Five codes with different titles, all on one URL and with an empty detail, so that only the
// title or the severity can set the order.
TEST(IssuesSortOrder, TitlesCompareLocalizedAndSeverityPutsCriticalFirst) {
    const ScanContent content = issuesContent({
        issueFinding(IssueCode::titleTooLong, "https://site.test/a", ""), // Page title is long
        issueFinding(IssueCode::h1Missing, "https://site.test/a", ""),    // Missing H1 heading
        issueFinding(IssueCode::sitemapInvalid, "https://site.test/a",
                     ""), // Sitemap has a syntax error
        issueFinding(IssueCode::redirectChain, "https://site.test/a",
                     ""), // Redirect chain (2–3 hops)
        issueFinding(IssueCode::titleMissing, "https://site.test/a", ""), // Missing page title
    });
    IssuesViewState state;
    state.sortOrder = {{FindingSortKey::title, true}};
    EXPECT_EQ(visibleIDs(content, seo, std::nullopt, state),
              (std::vector<std::int64_t>{1, 4, 0, 3, 2}));
    // Ascending puts critical first, so descending starts with info. Positions 0 and 3 tie there
    // and keep their loaded order, followed by warning 1, high 2 and critical 4.
    state.sortOrder = {{FindingSortKey::severityRank, false}};
    EXPECT_EQ(visibleIDs(content, seo, std::nullopt, state),
              (std::vector<std::int64_t>{0, 3, 1, 2, 4}));
}

// What the columns are fitted to: every finding's title and address, and
// the detail up to the end of the subject it names; a detail that does not
// name its subject, and the severity, give none.
TEST(IssuesColumns, TextsAreEveryFindingsAndADetailUpToItsSubject) {
    // The address is both the subject and part of the detail, so the detail's text ends right
    // after it and " (404 Not Found)." is cut off. The second finding's subject does not occur in
    // its detail and the third has no subject, so neither gives a text.
    const std::string missing = "https://site.test/gone/old-page.html";
    const std::vector<Finding> findings{
        issueFinding(IssueCode::brokenInternalLink, "https://site.test/a",
                     "Links to " + missing + " (404 Not Found).", missing),
        issueFinding(IssueCode::titleTooLong, "https://site.test/b", "The title has 80 characters.",
                     "<b>x</b> and a long title"),
        issueFinding(IssueCode::h1Missing, "https://site.test/b", "The page has no <h1>."),
    };
    using Texts = std::vector<std::string>;
    // The function returns string views, which are copied into strings so that they can be
    // compared with the expected lists.
    const auto texts = [&](FindingSortKey column) {
        const std::vector<std::string_view> found = findingColumnTexts(findings, column);
        return Texts(found.begin(), found.end());
    };
    EXPECT_EQ(texts(FindingSortKey::severityRank), Texts{});
    EXPECT_EQ(texts(FindingSortKey::title), (Texts{"Broken internal link", "Page title is long",
                                                   descriptor(IssueCode::h1Missing).title}));
    // One text for each finding, without merging: /b appears twice because two findings are on it.
    EXPECT_EQ(texts(FindingSortKey::url),
              (Texts{"https://site.test/a", "https://site.test/b", "https://site.test/b"}));
    EXPECT_EQ(texts(FindingSortKey::detail), Texts{"Links to " + missing});
}

// The SEO total is the sum of the categories below it, 2 + 1 + 1 + 1 = 5, and the agent-readiness
// finding is counted apart. Categories without findings get no entry, but the SEO and
// agent-readiness entries stay even at 0.
TEST(IssuesPickers, CategoryEntriesCountTheWholeScanWithDividers) {
    // Writes a divider as a leading "| ", so that one list of strings checks order, titles, counts
    // and dividers together.
    const auto titles = [](const std::vector<ScopePickerEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries)
            result.push_back((entry.dividerBefore ? "| " : "") + entry.title);
        return result;
    };
    EXPECT_EQ(
        titles(scopePickerEntries(issuesFixture().findings, english())),
        (std::vector<std::string>{"All SEO issues (5)", "| Metadata (2)", "Content (1)",
                                  "Indexability (1)", "JavaScript (1)", "| Agent readiness (1)"}));
    EXPECT_EQ(titles(scopePickerEntries({}, english())),
              (std::vector<std::string>{"All SEO issues (0)", "| Agent readiness (0)"}));
    // Enough findings for a thousands separator. With a single category, the divider that opens
    // the category group falls on that entry.
    std::vector<Finding> many(1234, issueFinding(IssueCode::h1Missing, "https://site.test/a", ""));
    EXPECT_EQ(titles(scopePickerEntries(many, english())),
              (std::vector<std::string>{"All SEO issues (1,234)", "| Content (1,234)",
                                        "| Agent readiness (0)"}));
}

// Neither function is given the view state, so choosing a severity or a Pages filter cannot change
// the counts in these pickers. Severities without findings are still listed, with a 0.
TEST(IssuesPickers, SeverityAndPagesCountsFollowTheScopeOnly) {
    const ScanContent content = issuesFixture();
    const auto segmentTitles = [&](const IssueScope& scope) {
        std::vector<std::string> result;
        for (const auto& segment : severitySegments(content.findings, scope, english()))
            result.push_back(segment.title);
        return result;
    };
    // The two page counts need not add up to the scope's total. In SEO they give 2 + 1 of 5
    // findings, because the sitemap finding has no page record and the JavaScript finding is
    // site-wide. The agent finding is on robots.txt, which has no record either, so both counts
    // are 0.
    const auto pagesTitles = [&](const IssueScope& scope) {
        std::vector<std::string> result;
        for (const auto& entry : pagesPickerEntries(content, scope, english()))
            result.push_back((entry.dividerBefore ? "| " : "") + entry.title);
        return result;
    };
    EXPECT_EQ(segmentTitles(seo),
              (std::vector<std::string>{"All 5", "Critical 1", "High 1", "Warnings 2", "Info 1"}));
    EXPECT_EQ(segmentTitles(agents),
              (std::vector<std::string>{"All 1", "Critical 0", "High 0", "Warnings 1", "Info 0"}));
    EXPECT_EQ(pagesTitles(seo), (std::vector<std::string>{"All pages", "| Indexable pages (2)",
                                                          "Not indexable pages (1)"}));
    EXPECT_EQ(pagesTitles(agents), (std::vector<std::string>{"All pages", "| Indexable pages (0)",
                                                             "Not indexable pages (0)"}));
}

// Only codes that occur in the chosen scope are offered, after an entry without a code that stands
// for all of them. The divider sits before the first real code.
TEST(IssuesPickers, IssueEntriesFollowTheScope) {
    const ScanContent content = issuesFixture();
    const auto entries = codePickerEntries(content.findings, metadata);
    // Stops the test here on a wrong size, since the lines below index into the list.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (CodePickerEntry{std::nullopt, "All issue types", false}));
    EXPECT_EQ(entries[1], (CodePickerEntry{IssueCode::titleMissing, "Missing page title", true}));
    EXPECT_EQ(entries[2], (CodePickerEntry{IssueCode::titleTooLong, "Page title is long", false}));
}

TEST(IssuesEmptyStates, ChoiceByScanScopeAndVisibleRows) {
    const ScanContent fixture = issuesFixture();
    const ScanContent onlyAgents = issuesContent({issueFinding(
        IssueCode::agentTrainingDisallowed, "https://site.test/robots.txt", "GPTBot")});
    const ScanContent noAgents =
        issuesContent({issueFinding(IssueCode::h1Missing, "https://site.test/b", "No <h1>.")});
    struct Case {
        const char* name;
        const ScanContent* content;
        IssueScope scope;
        std::size_t visible;
        std::optional<IssuesEmptyState> expected;
        // Most rows describe a scan that did analyze pages and leave this out; a 0 at the end of a
        // row marks a scan that analyzed none.
        std::int64_t pagesAnalyzed = 3;
    };
    using enum IssuesEmptyState;
    // Any visible row means no empty state, even when no page was analyzed. With no row visible,
    // the page count tells "not checked" from "nothing found": noAgents in the agent scope gives
    // agentReadinessNotChecked at 0 pages and noAgentReadinessFindings at 3. When the scope has
    // findings but none is visible, the filters are to blame, which gives noMatchingIssues.
    const Case cases[] = {
        {"no findings at all", nullptr, seo, 0, noIssues},
        // A scan that analysed no page looked at nothing.
        {"no page read", nullptr, seo, 0, noPageRead, 0},
        {"no page read, agent scope", &noAgents, agents, 0, agentReadinessNotChecked, 0},
        {"no page read, its site findings shown", &noAgents, seo, 1, std::nullopt, 0},
        {"rows visible", &fixture, seo, 3, std::nullopt},
        {"agent scope without agent findings", &noAgents, agents, 0, noAgentReadinessFindings},
        {"SEO scope with only agent findings", &onlyAgents, seo, 0, noSEOIssues},
        {"filters hide everything", &fixture, seo, 0, noMatchingIssues},
        {"agent scope with agent findings filtered out", &fixture, agents, 0, noMatchingIssues},
    };
    // Used for the rows whose content is null.
    const ScanContent empty = issuesContent({});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ScanRecord scan;
        scan.summary = ScanSummary{.pagesAnalyzed = row.pagesAnalyzed};
        EXPECT_EQ(emptyState(row.content ? *row.content : empty, row.scope, row.visible, scan),
                  row.expected);
    }
    // A state has a button only where another scope or cleared filters can help. The button titles
    // match what runEmptyStateAction does for the same state: clear the filters, or switch between
    // SEO and agent readiness.
    const EmptyStateTexts none = emptyStateTexts(noIssues);
    EXPECT_EQ(none.title, "No issues");
    EXPECT_EQ(none.actionTitle, std::nullopt);
    const EmptyStateTexts matching = emptyStateTexts(noMatchingIssues);
    EXPECT_EQ(matching.symbol, "line.3.horizontal.decrease.circle");
    EXPECT_EQ(matching.actionTitle, std::optional<std::string_view>("Clear Filters"));
    EXPECT_EQ(emptyStateTexts(noSEOIssues).actionTitle,
              std::optional<std::string_view>("Show Agent Readiness"));
    EXPECT_EQ(emptyStateTexts(noAgentReadinessFindings).actionTitle,
              std::optional<std::string_view>("Show SEO Issues"));
    // Without an analyzed page there is nothing to switch to in the SEO scope, so this state has
    // no button, while its agent-readiness counterpart below leads back to SEO.
    const EmptyStateTexts unread = emptyStateTexts(noPageRead);
    EXPECT_EQ(unread.title, "No page was read");
    EXPECT_EQ(unread.message,
              "This scan analyzed no page, so it says nothing about the site's issues.");
    EXPECT_EQ(unread.actionTitle, std::nullopt);
    const EmptyStateTexts agentsUnread = emptyStateTexts(agentReadinessNotChecked);
    EXPECT_EQ(agentsUnread.title, "Agent readiness not checked");
    EXPECT_EQ(agentsUnread.message,
              "This scan analyzed no page, so it says nothing about agent readiness.");
    EXPECT_EQ(agentsUnread.actionTitle, std::optional<std::string_view>("Show SEO Issues"));
}

TEST(IssuesInspector, ShowsTheSelectedVisibleRowWithWholeScanCounts) {
    ScanContent content = issuesFixture();
    // Becomes position 6 and the second titleTooLong finding, on another page than the first. The
    // sort keys are built after it is added, so that they cover it.
    content.findings.push_back(
        issueFinding(IssueCode::titleTooLong, "https://site.test/b", "Another long title."));
    const FindingSortKeys keys(content.findings, english());
    // Computes the rows anew for each state, as the inspector's answer depends on what the current
    // search leaves visible.
    const auto rows = [&](const IssuesViewState& state) {
        return visibleRows(content, seo, std::nullopt, state, keys);
    };

    IssuesViewState state;
    EXPECT_EQ(inspectorContent(content, rows(state), std::nullopt), std::nullopt);

    // Position 2 is on /a, whose record is a default PageIndexability. The count of 2 covers
    // positions 2 and 6, and so is not limited to the selected finding's page.
    state.selection = 2;
    auto detail = inspectorContent(content, rows(state), state.selection);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->finding, content.findings[2]);
    EXPECT_EQ(detail->context, PageIndexability{});
    EXPECT_EQ(detail->sameIssueCount, 2);

    // Filtered out: "Select an issue"; the finding there counts all the same.
    state.search = "another";
    EXPECT_EQ(inspectorContent(content, rows(state), state.selection), std::nullopt);
    // The only finding that matches the search. It lies on /b, so its context is the record with
    // the noindex reason, and the count still includes the hidden position 2.
    state.selection = 6;
    detail = inspectorContent(content, rows(state), state.selection);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->sameIssueCount, 2);
    EXPECT_EQ(detail->context, content.indexability.at("https://site.test/b"));
    state.search.clear();

    // A site-wide finding on a known page has no page context.
    state.selection = 5;
    detail = inspectorContent(content, rows(state), state.selection);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->context, std::nullopt);
    EXPECT_EQ(detail->sameIssueCount, 1);
}

// Evidence is stored as JSON text beside the findings and not inside them. The inspector decodes
// the text of the selected finding and returns a finding with the evidence filled in.
TEST(IssuesInspector, ShowsTheSelectedFindingWithTheEvidenceTheListLeftStored) {
    ScanContent content = issuesFixture();
    const FindingEvidence evidence{
        {EvidenceItem::make("title", "Title", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                            EvidenceValue::text("A long title"))}};
    // One slot for each finding, matched by position; an empty slot means that no evidence text is
    // stored for that finding.
    content.evidenceTexts.assign(content.findings.size(), std::nullopt);
    content.evidenceTexts[2] = evidence.jsonText();
    const FindingSortKeys keys(content.findings, english());
    IssuesViewState state;
    state.selection = 2;
    const auto detail = inspectorContent(
        content, visibleRows(content, seo, std::nullopt, state, keys), state.selection);
    ASSERT_TRUE(detail);
    // The finding in the scan carries no evidence itself, so the expected value is a copy with the
    // evidence added.
    Finding expected = content.findings[2];
    expected.evidence = evidence;
    EXPECT_EQ(detail->finding, expected);
}

// The selection is a bare position and does not follow a finding from one scan to the next.
// Position 1 is the missing title on /a before the change and the one on /b after it.
TEST(IssuesInspector, AfterAScanChangeTheSelectionNamesThePositionInTheNewScan) {
    const ScanContent before = issuesFixture();
    const ScanContent after = issuesContent({
        issueFinding(IssueCode::h1Missing, "https://site.test/a", "No <h1>."),
        issueFinding(IssueCode::titleMissing, "https://site.test/b", "No <title>."),
    });
    IssuesViewState state;
    state.selection = 1;
    const FindingSortKeys afterKeys(after.findings, english());
    const auto detail = inspectorContent(
        after, visibleRows(after, seo, std::nullopt, state, afterKeys), state.selection);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->finding, after.findings[1]);
    EXPECT_NE(detail->finding, before.findings[1]);

    // Position 4 exists in the old scan, but the new one has only two findings, so the inspector
    // is empty.
    state.selection = 4;
    EXPECT_EQ(inspectorContent(after, visibleRows(after, seo, std::nullopt, state, afterKeys),
                               state.selection),
              std::nullopt);
}

TEST(IssuesContextMenu, OffersThreeItemsForAVisibleRowOnly) {
    const ScanContent content = issuesFixture();
    const FindingSortKeys keys(content.findings, english());
    const auto rows = visibleRows(content, seo, std::nullopt, IssuesViewState{}, keys);
    // The second argument is a row's id and not its place in the list. The rows are sorted 1, 3,
    // 0, 5, 2, so id 1 is the first row, and the row at index 1 would be the sitemap finding.
    const auto menu = contextMenu(rows, 1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->url, "https://site.test/a");
    EXPECT_EQ(menu->code, IssueCode::titleMissing);
    EXPECT_EQ(menu->showOnlyTitle, "Show Only \u201CMissing page title\u201D");
    EXPECT_FALSE(contextMenu(rows, 4)); // the agent-readiness row is not in the SEO scope
    // No finding has this position, which gives no menu, just like a hidden row.
    EXPECT_FALSE(contextMenu(rows, 99));
}

} // namespace
} // namespace vantorel
