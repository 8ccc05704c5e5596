// The history screen's rules: the bar's buttons, the selection cap, the
// pair a comparison gets, the rows' texts, and the actions on the model.

#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/HistoryView.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// Going from seconds to microseconds is exact, so times given in whole seconds compare without
// rounding.
Date at(std::chrono::seconds sinceEpoch) {
    return Date(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch));
}

// Scans made without a time all share one start, so a test that depends on order has to pass its
// own. The website identifier matches the view built below.
ScanRecord scan(std::string id, ScanStatus status = ScanStatus::completed,
                Date startedAt = at(1'700'000'000s)) {
    ScanRecord record;
    record.id = std::move(id);
    record.projectID = "p";
    record.status = status;
    record.startedAt = startedAt;
    return record;
}

// The selection goes through setSelection, so the cap of two applies before a test sees the view.
HistoryView viewSelecting(std::set<std::string> selection) {
    HistoryView view("p");
    view.setSelection(std::move(selection));
    return view;
}

// The rows cover one running scan, one failed scan and two completed ones, and the selections
// combine them with identifiers that are in no row.
TEST(HistoryView, BarButtonsAndHelpTextFollowTheSelection) {
    const std::vector<ScanHistoryRow> rows = HistoryView::rows(
        {scan("a"), scan("r", ScanStatus::running), scan("b"), scan("f", ScanStatus::failed)},
        std::nullopt);
    const std::string_view one = HistoryView::defaultHelpText;
    const std::string_view two = HistoryView::compareHelpText;
    struct Case {
        std::set<std::string> selection;
        bool showScan;
        bool compare;
        std::string_view help;
    };
    // The help text depends on the number selected alone: "a" with "r" shows the comparison help
    // although the running scan blocks Compare. The buttons need the right count and no running
    // row among the selected, which is why a failed scan can still be shown and compared.
    const Case cases[] = {
        {{}, false, false, one},
        {{"a"}, true, false, one},
        {{"f"}, true, false, one},
        {{"r"}, false, false, one},
        // An identifier the list no longer holds selects nothing, yet counts.
        {{"gone"}, true, false, one},
        {{"a", "b"}, false, true, two},
        {{"a", "f"}, false, true, two},
        {{"a", "r"}, false, false, two},
        {{"a", "gone"}, false, true, two},
        {{"r", "gone"}, false, false, two},
        {{"gone", "lost"}, false, true, two},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.selection));
        const HistoryView view = viewSelecting(test.selection);
        EXPECT_EQ(view.isShowScanEnabled(rows), test.showScan);
        EXPECT_EQ(view.isCompareEnabled(rows), test.compare);
        EXPECT_EQ(view.helpText(), test.help);
    }
    // Without scans nothing can be done.
    const HistoryView empty("p");
    EXPECT_FALSE(empty.isShowScanEnabled({}));
    EXPECT_FALSE(empty.isCompareEnabled({}));
    EXPECT_EQ(empty.helpText(), one);
}

// Going through all statuses means a status added later is expected to allow row actions unless
// this rule is changed with it.
TEST(HistoryView, RowMenusNeverActOnARunningScan) {
    for (const ScanStatus status : allCases<ScanStatus>()) {
        SCOPED_TRACE(rawValue(status));
        EXPECT_EQ(HistoryView::isRowActionEnabled(scan("a", status)),
                  status != ScanStatus::running);
    }
}

// A std::set is sorted, so the first two are those lowest in string order, not those clicked
// first: "id-3", "id-1", "id-2" leaves "id-1" and "id-2".
TEST(HistoryView, ASelectionOfThreeOrMoreKeepsTheFirstTwoIdentifiers) {
    struct Case {
        std::set<std::string> selected;
        std::set<std::string> kept;
    };
    const Case cases[] = {
        {{}, {}},
        {{"b"}, {"b"}},
        {{"c", "a"}, {"a", "c"}},
        // The row just clicked may be among those removed.
        {{"id-3", "id-1", "id-2"}, {"id-1", "id-2"}},
        {{"d", "c", "b", "a"}, {"a", "b"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.selected));
        EXPECT_EQ(viewSelecting(test.selected).selection(), test.kept);
    }
}

// The base is chosen by start time, whatever order the selection or the identifiers have.
TEST(HistoryView, CompareMakesTheEarlierStartedScanTheBase) {
    // Newest first, as the store lists them; "tie1" and "tie2" started together.
    const std::vector<ScanHistoryRow> rows =
        HistoryView::rows({scan("new", ScanStatus::completed, at(3000s)),
                           scan("tie1", ScanStatus::completed, at(2000s)),
                           scan("tie2", ScanStatus::completed, at(2000s)),
                           scan("old", ScanStatus::completed, at(1000s))},
                          std::nullopt);
    struct Case {
        std::set<std::string> selection;
        std::optional<std::pair<std::string, std::string>> pair; // base, head
    };
    // "old" started at 1000 and "new" at 3000, so "old" becomes the base although "new" sorts
    // first. With "gone" only one row can be found and no comparison results, even though the bar
    // leaves Compare enabled for such a pair.
    const Case cases[] = {
        {{"new", "old"}, std::pair{"old", "new"}},
        {{"old", "tie2"}, std::pair{"old", "tie2"}},
        // Equal start times: the row listed higher becomes the base.
        {{"tie1", "tie2"}, std::pair{"tie1", "tie2"}},
        {{"new"}, std::nullopt},
        {{"new", "gone"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.selection));
        HistoryView view = viewSelecting(test.selection);
        view.compare(rows);
        if (!test.pair) {
            EXPECT_EQ(view.comparison(), std::nullopt);
            // The round has to end here, because the assertion below would otherwise abort the
            // whole test on a case that rightly has no comparison.
            continue;
        }
        ASSERT_TRUE(view.comparison());
        EXPECT_EQ(view.comparison()->base.id, test.pair->first);
        EXPECT_EQ(view.comparison()->head.id, test.pair->second);
        // The identifier is the base's followed by the head's with nothing between, so it changes
        // when the two trade places.
        EXPECT_EQ(view.comparison()->id(), test.pair->first + test.pair->second);
        view.clearComparison();
        EXPECT_EQ(view.comparison(), std::nullopt);
    }
}

// Each row has a status line, which may mention rendering, and a trailing part: counts, a spinner
// or nothing. The records below are copies of one another with a single aspect changed, so a
// differing text can be traced to that aspect.
TEST(HistoryView, RowTextsShowStatusRenderingCountsOrProgress) {
    const LocaleServices locale("en_US");
    ScanSummary summary;
    // A single page checks the singular "1 page"; the variants below use 0 and 12345 for the
    // plural.
    summary.pagesAnalyzed = 1;
    summary.critical = 1234;
    summary.high = 0;
    summary.warning = 12;
    summary.info = 3;
    struct Case {
        std::string name;
        ScanRecord scan;
        std::string statusLine;
        HistoryView::Trailing trailing;
    };
    ScanRecord rendered = scan("a");
    rendered.renderJavaScript = true;
    rendered.summary = summary;
    ScanRecord limited = scan("b");
    // The status stays completed; this stop reason is what adds "(page limit reached)" to the
    // line.
    limited.stopReason = "page_limit_reached";
    limited.summary = summary;
    limited.summary->pagesAnalyzed = 12345;
    ScanRecord runningRendered = scan("c", ScanStatus::running);
    runningRendered.renderJavaScript = true;
    // Rendering failed on the one page, and none was compared: no browser.
    ScanRecord unrendered = rendered;
    // One rendering failure against one analyzed page means no page was rendered, so the line says
    // that rendering failed. The change is made to a copy and leaves the record above as it was.
    unrendered.summary->countsByCode["js_render_failed"] = 1;

    // Nothing was read that could have been rendered.
    ScanRecord withheld = rendered;
    withheld.summary->countsByCode["http_service_unavailable"] = 1;
    ScanRecord unanswered = rendered;
    // Rendering is still requested in this record, but the line must mention neither success nor
    // failure.
    unanswered.summary->countsByCode["fetch_failed"] = 1;
    // A cancelled scan with an empty summary shows zero counts and not an empty trailing part.
    // Rendering was requested here as well, but with no page analyzed the line leaves it out.
    ScanRecord noPage = scan("g", ScanStatus::cancelled);
    noPage.renderJavaScript = true;
    noPage.summary = ScanSummary{};
    const HistoryView::Counts none{"0 pages",
                                   {{{Severity::critical, "0", "0 Critical"},
                                     {Severity::high, "0", "0 High"},
                                     {Severity::warning, "0", "0 Warnings"},
                                     {Severity::info, "0", "0 Info"}}}};

    ScanRecord oneWarning = scan("f");
    oneWarning.summary = summary;
    oneWarning.summary->pagesAnalyzed = 0;
    oneWarning.summary->warning = 1;

    // Each severity has its number twice: grouped on its own, "1,234", and ungrouped in the text
    // with the label, "1234 Critical".
    const HistoryView::Counts counts{"1 page",
                                     {{{Severity::critical, "1,234", "1234 Critical"},
                                       {Severity::high, "0", "0 High"},
                                       {Severity::warning, "12", "12 Warnings"},
                                       {Severity::info, "3", "3 Info"}}}};
    HistoryView::Counts manyPages = counts;
    manyPages.pages = "12,345 pages";
    HistoryView::Counts singleWarning = counts;
    singleWarning.pages = "0 pages";
    // Index 2 is the warning entry. A count of one needs the singular "1 Warning", where 0 and 12
    // take the plural.
    singleWarning.severities[2] = {Severity::warning, "1", "1 Warning"};
    // The running scan gets a spinner, while the failed and interrupted ones, which have no
    // summary here, get nothing.
    const Case cases[] = {
        {"rendered", rendered, "Completed \u00b7 JavaScript rendered", counts},
        {"no page could be rendered", unrendered, "Completed \u00b7 JavaScript rendering failed",
         counts},
        {"the start page withheld itself", withheld, "Completed", counts},
        {"the start page got no answer", unanswered, "Completed", counts},
        {"stopped before any page", noPage, "Stopped (partial results)", none},
        {"page limit", limited, "Completed (page limit reached)", manyPages},
        {"one warning", oneWarning, "Completed", singleWarning},
        {"running", runningRendered, "Running \u00b7 JavaScript rendered", HistoryView::Spinner{}},
        {"failed", scan("d", ScanStatus::failed), "Failed", HistoryView::Nothing{}},
        {"interrupted", scan("e", ScanStatus::interrupted), "Interrupted", HistoryView::Nothing{}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The second member of the row says whether its scan is the shown one. It is false
        // throughout the loop, and the last check of the test covers true.
        const HistoryView::RowTexts texts = HistoryView::texts({test.scan, false}, locale);
        EXPECT_EQ(texts.statusLine, test.statusLine);
        EXPECT_EQ(texts.trailing, test.trailing);
        // Comparing with the locale's own output keeps the test independent of the time zone.
        EXPECT_EQ(texts.startedAt, locale.dateTime(test.scan.startedAt));
        EXPECT_FALSE(texts.showsShownMark);
    }
    EXPECT_TRUE(HistoryView::texts({rendered, true}, locale).showsShownMark);
}

// Two scans of one website and one of another are stored, so the rows can be checked for both
// their order and their limit to a single website.
TEST(HistoryView, RowsFollowTheModelsListAndMarkTheShownScan) {
    testing::ModelFixture fixture;
    const ScanRecord older = fixture.storedScan("https://example.com/");
    const ScanRecord newer = fixture.storedScan("https://example.com/");
    fixture.storedScan("https://other.example/");
    AppModel& model = fixture.model();
    // The model's list has to be reloaded after storing and before the rows are read.
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });

    HistoryView view(older.projectID);
    // The rows are read anew on each call, so the result follows every change to the pin.
    const auto shown = [&] {
        std::vector<std::string> marked;
        for (const ScanHistoryRow& row : view.rows(model))
            if (row.isShown)
                marked.push_back(row.scan.id);
        return marked;
    };
    std::vector<std::string> ids;
    for (const ScanHistoryRow& row : view.rows(model))
        ids.push_back(row.scan.id);
    EXPECT_EQ(ids, (std::vector<std::string>{newer.id, older.id}));
    // Nothing is pinned yet, so the newest scan carries the mark.
    EXPECT_EQ(shown(), std::vector<std::string>{newer.id});

    // "Show Scan" pins the selected scan and switches to the overview.
    model.setSection(AppModel::Section::history);
    view.setSelection({older.id});
    view.showSelectedScan(model);
    // Pins are kept per website, under the project identifier, so pinning here says nothing about
    // other websites.
    EXPECT_EQ(model.pinnedScanID().at(older.projectID), older.id);
    EXPECT_EQ(model.section(), AppModel::Section::overview);
    EXPECT_EQ(shown(), std::vector<std::string>{older.id});

    // Nothing without exactly one selected identifier.
    model.setSection(AppModel::Section::history);
    // With two scans selected the request is ignored: the section stays at history and the earlier
    // pin remains.
    view.setSelection({older.id, newer.id});
    view.showSelectedScan(model);
    EXPECT_EQ(model.section(), AppModel::Section::history);
    EXPECT_EQ(model.pinnedScanID().at(older.projectID), older.id);

    // A row's menu pins its own scan.
    view.showScan(model, newer.id);
    EXPECT_EQ(model.pinnedScanID().at(older.projectID), newer.id);
    EXPECT_EQ(model.section(), AppModel::Section::overview);

    // A website without scans has no rows.
    EXPECT_TRUE(HistoryView("no such website").rows(model).empty());
}

// A deletion takes two steps: a request stores the scan as pending, and a confirmation passes it
// to the model. The selection and the comparison are set up first so the test can see what a
// deletion does to them.
TEST(HistoryView, DeletingAsksFirstAndTheShownMarkMoves) {
    testing::ModelFixture fixture;
    const ScanRecord older = fixture.storedScan("https://example.com/");
    const ScanRecord newer = fixture.storedScan("https://example.com/");
    AppModel& model = fixture.model();
    fixture.complete([&](AppModel::Done done) { model.reloadProjects(done); });
    HistoryView view(older.projectID);
    view.setSelection({newer.id, older.id});
    view.compare(view.rows(model));
    ASSERT_TRUE(view.comparison());

    // Cancelling deletes nothing.
    view.requestDelete(newer);
    EXPECT_EQ(view.pendingDelete(), newer);
    view.cancelDelete();
    EXPECT_EQ(view.pendingDelete(), std::nullopt);
    // Running the fixture before counting gives a deletion started by mistake the chance to take
    // effect and be noticed.
    fixture.run();
    EXPECT_EQ(view.rows(model).size(), 2u);

    // Confirming closes the confirmation at once; the model deletes and reloads.
    view.requestDelete(newer);
    view.confirmDelete(model);
    // Checked before the fixture runs, so the confirmation has to close without waiting for the
    // model to finish.
    EXPECT_EQ(view.pendingDelete(), std::nullopt);
    fixture.run();
    const std::vector<ScanHistoryRow> rows = view.rows(model);
    // Ends the test if the count is wrong, since the next check reads the first row.
    ASSERT_EQ(rows.size(), 1u);
    // The mark was on the deleted newer scan and has moved to the one that is left.
    EXPECT_EQ(rows[0], (ScanHistoryRow{older, true}));
    // Neither the selection nor a comparison changes with a deletion.
    EXPECT_EQ(view.selection(), (std::set<std::string>{newer.id, older.id}));
    // The comparison outlives one of its scans, and the selection still holds the deleted
    // identifier. Code that uses the selection must therefore cope with an identifier that is in
    // no row.
    EXPECT_TRUE(view.comparison());

    // Confirming without a pending scan does nothing.
    view.confirmDelete(model);
    fixture.run();
    EXPECT_EQ(view.rows(model).size(), 1u);
}

} // namespace
} // namespace vantorel
