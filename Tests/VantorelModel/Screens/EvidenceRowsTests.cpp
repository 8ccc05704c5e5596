/*
 * Checks how stored evidence turns into what a finding's detail shows. A state first becomes a
 * titled block holding rows or a note, or no block at all. Each row then gets a look, meaning its
 * visible value and its buttons, which depends on the row and on whether it is expanded. The
 * expansion is kept in a separate object that callers toggle row by row and ask for the look.
 */
#include <VantorelModel/Screens/EvidenceRows.h>

#include <gtest/gtest.h>
#include <string>

namespace vantorel {
namespace {

using EvidenceDisplay::Row;

// The preview and the full text differ unless the row is empty, so a test can tell which one was
// chosen. The shortened flag is set independently of the texts, and an empty row has a placeholder
// to show but nothing to copy.
Row row(std::int64_t position, std::string key, bool shortened, bool empty) {
    Row result;
    result.position = position;
    result.key = std::move(key);
    result.label = "Label";
    result.preview = empty ? "(empty)" : "line 1\u2026";
    result.full = empty ? "(empty)" : "line 1\nline 2";
    result.copyValue = empty ? "" : "line 1\nline 2";
    result.isPreviewShortened = shortened;
    result.isEmpty = empty;
    return result;
}

TEST(EvidenceBlocks, StatesGiveTheirSectionOrNothing) {
    using State = EvidenceDisplay::State;
    using Assessment = EvidenceDisplay::SiteAssessmentState;
    const std::vector<Row> rows{row(0, "a", false, false)};

    // Recorded rows pass into the block unchanged, under the section's title.
    EXPECT_EQ(EvidenceBlock::forEvidence(State{State::Items{rows}}),
              (EvidenceBlock{"Evidence", rows}));
    // Evidence that was not recorded still gets its section, with a note in place of the rows, so
    // it can be told apart from a finding that has no evidence.
    EXPECT_EQ(
        EvidenceBlock::forEvidence(State{State::NotRecorded{}}),
        (EvidenceBlock{"Evidence", EvidenceBlock::Note{
                                       "Evidence not recorded for this scan. It was scanned before "
                                       "Vantorel stored evidence; scan again to see it."}}));
    // Here the whole section is absent, title included, and not merely empty.
    EXPECT_EQ(EvidenceBlock::forEvidence(State{State::None{}}), std::nullopt);

    EXPECT_EQ(EvidenceBlock::forSiteAssessment(Assessment{Assessment::Rows{rows}}),
              (EvidenceBlock{"Site assessment", rows}));
    EXPECT_EQ(EvidenceBlock::forSiteAssessment(Assessment{Assessment::NotStored{}}),
              (EvidenceBlock{"Site assessment",
                             EvidenceBlock::Note{"The site assessment behind this finding isn't "
                                                 "stored with this scan; the detail above is all "
                                                 "that was recorded."}}));
    EXPECT_EQ(EvidenceBlock::forSiteAssessment(Assessment{Assessment::None{}}), std::nullopt);
}

TEST(EvidenceRowLooks, ButtonsAndValueByRowAndExpansion) {
    struct Case {
        const char* name;
        Row row;
        bool expanded;
        EvidenceRowLook expected;
    };
    // The expected look lists the value, whether it is a secondary placeholder, the expand
    // button's title and whether copying is offered. In the first case the flag decides: the
    // preview ends in an ellipsis, yet without the shortened flag there is no "Show all".
    const Case cases[] = {
        {"short value: copy only",
         row(0, "a", false, false),
         false,
         {"line 1\u2026", false, std::nullopt, true}},
        {"shortened, collapsed",
         row(0, "a", true, false),
         false,
         {"line 1\u2026", false, "Show all", true}},
        {"shortened, expanded",
         row(0, "a", true, false),
         true,
         {"line 1\nline 2", false, "Show less", true}},
        {"empty: no button, secondary placeholder",
         row(0, "a", false, true),
         false,
         {"(empty)", true, std::nullopt, false}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(EvidenceRowLook::of(each.row, each.expanded), each.expected);
    }
}

// Both rows have the key "url" and differ only in position, so expansion tracked by key alone
// would open them together.
TEST(EvidenceRowsState, RowsWithTheSameKeyExpandIndependently) {
    const Row first = row(0, "url", true, false);
    const Row second = row(1, "url", true, false);
    EvidenceRows rows;
    EXPECT_FALSE(rows.isExpanded(first));
    rows.toggle(second);
    EXPECT_FALSE(rows.isExpanded(first));
    EXPECT_TRUE(rows.isExpanded(second));
    // look applies the stored expansion itself, so the caller gets the full text without passing a
    // flag.
    EXPECT_EQ(rows.look(second).value, "line 1\nline 2");
    rows.toggle(first);
    // The second toggle of this row closes it again, while the first row, opened just before,
    // stays open.
    rows.toggle(second);
    EXPECT_TRUE(rows.isExpanded(first));
    EXPECT_FALSE(rows.isExpanded(second));
}

} // namespace
} // namespace vantorel
