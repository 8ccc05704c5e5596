/*
 * Checks how the overview's actions lead to the issues list. Each action is a static function that
 * changes the shared application model: it sets the issue code filter or the scope and selects the
 * issues section. The tests call one action on a fresh fixture and read the result back from the
 * model, once also counting its change signal.
 */
#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/OverviewViewModel.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Section = AppModel::Section;

TEST(OverviewActions, ShowIssuesSetsTheCodeAndSelectsIssuesOnlyFromAnotherSection) {
    for (const auto start : {Section::overview, Section::issues, Section::history}) {
        SCOPED_TRACE(std::string(rawValue(start)));
        testing::ModelFixture fixture;
        auto& model = fixture.model();
        model.setSection(start);
        int sectionChanges = 0;
        const auto connection = model.changed.connect([&](AppModel::Property property) {
            // The comparison adds 1 for a change of section and 0 for other properties, such as
            // the filter, which may signal too.
            sectionChanges += property == AppModel::Property::section;
        });
        OverviewViewModel::showIssues(model, IssueCode::titleDuplicate);
        EXPECT_EQ(model.issueCodeFilter(), IssueCode::titleDuplicate);
        EXPECT_EQ(model.section(), Section::issues);
        // When issues is already selected, no section change may be signalled, though the filter
        // is still set.
        EXPECT_EQ(sectionChanges, start == Section::issues ? 0 : 1);
    }
}

TEST(OverviewActions, AnAgentReadinessCodeMovesTheScopeToItsCategory) {
    testing::ModelFixture fixture;
    auto& model = fixture.model();
    OverviewViewModel::showIssues(model, IssueCode::agentAISearchDisallowed);
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::agentAISearchDisallowed);
}

TEST(OverviewActions, JavaScriptIssuesFilterByTheLeadingJavaScriptCode) {
    testing::ModelFixture fixture;
    auto& model = fixture.model();
    ScanSummary summary;
    // The missing title has the higher count, 9 against 2, yet is passed over because it is not a
    // JavaScript code.
    summary.countsByCode = {{"js_canonical_changed", 2}, {"title_missing", 9}};
    OverviewViewModel::showJavaScriptIssues(model, summary);
    EXPECT_EQ(model.issueCodeFilter(), IssueCode::jsCanonicalChanged);
    EXPECT_EQ(model.section(), Section::issues);
}

TEST(OverviewActions, AgentReadinessIssuesDropAnSEOCodeFilter) {
    testing::ModelFixture fixture;
    auto& model = fixture.model();
    // A title code lies outside the agent readiness category, so keeping it as the filter would
    // contradict the new scope.
    model.setIssueCodeFilter(IssueCode::titleMissing);
    OverviewViewModel::showAgentReadinessIssues(model);
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
    EXPECT_EQ(model.issueCodeFilter(), std::nullopt);
    EXPECT_EQ(model.section(), Section::issues);
}

} // namespace
} // namespace vantorel
