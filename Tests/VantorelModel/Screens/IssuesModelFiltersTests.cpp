// The issues screen's rules that write the application model's scope and
// issue-code filter.

#include <Tests/VantorelModel/Screens/IssuesFixture.h>
#include <Tests/VantorelModel/Support/ModelFixture.h>
#include <VantorelModel/Screens/IssuesViewState.h>

#include <gtest/gtest.h>
#include <vector>

namespace vantorel {
namespace {

using testing::issuesFixture;
using testing::ModelFixture;

// Every field of the view gets a value other than its default, so both a filter that stays set and
// a kept field that is reset make the comparison fail.
TEST(IssuesModelFilters, ClearFiltersResetsEveryFilterInOrderAndKeepsTheRest) {
    ModelFixture fixture;
    AppModel& model = fixture.model();
    model.setIssueScope(IssueScope::category(IssueCategory::metadata));
    model.setIssueCodeFilter(IssueCode::titleMissing);
    std::vector<AppModel::Property> changes;
    // Connected after the two setters above, so the list holds only what clearFilters writes, in
    // the order it writes it.
    const Connection watch =
        model.changed.connect([&](AppModel::Property property) { changes.push_back(property); });

    IssuesViewState view;
    view.severity = Severity::high;
    view.search = " x ";
    view.indexability = PageIndexabilityFilter::notIndexable;
    view.selection = 3;
    view.sortOrder = {{FindingSortKey::url, false}};
    view.showsInspector = false;
    clearFilters(view, model);

    // Starts from a default state, which stands for the cleared severity, search and indexability;
    // only the selection, the sort order and the inspector flag are carried over.
    IssuesViewState expected;
    expected.selection = 3;
    expected.sortOrder = {{FindingSortKey::url, false}};
    expected.showsInspector = false;
    EXPECT_EQ(view, expected);
    EXPECT_EQ(model.issueScope(), IssueScope::seo());
    EXPECT_EQ(model.issueCodeFilter(), std::nullopt);
    // The code goes first; with the scope first the code would outlive it.
    EXPECT_EQ(changes,
              (std::vector{AppModel::Property::issueCodeFilter, AppModel::Property::issueScope}));
}

TEST(IssuesModelFilters, OnlyACategoryWithoutFindingsFallsBackToSEO) {
    struct Case {
        const char* name;
        IssueScope scope;
        IssueScope expected;
    };
    const Case cases[] = {
        {"a category with findings", IssueScope::category(IssueCategory::metadata),
         IssueScope::category(IssueCategory::metadata)},
        {"a category without findings", IssueScope::category(IssueCategory::links),
         IssueScope::seo()},
        {"agent readiness is always offered", IssueScope::category(IssueCategory::agentReadiness),
         IssueScope::category(IssueCategory::agentReadiness)},
        {"SEO", IssueScope::seo(), IssueScope::seo()},
    };
    ModelFixture fixture;
    AppModel& model = fixture.model();
    // One title finding gives the metadata category its only entry and leaves links and agent
    // readiness empty. Links falls back to SEO, while agent readiness stays selected with no
    // finding at all.
    const ScanContent noAgents = testing::issuesContent(
        {testing::issueFinding(IssueCode::titleMissing, "https://site.test/a", "")});
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The model is shared by the rows, so each row sets its own scope first; otherwise a
        // fallback to SEO would carry over into the next one.
        model.setIssueScope(row.scope);
        ensureScopeIsOffered(model, noAgents);
        EXPECT_EQ(model.issueScope(), row.expected);
    }
}

// The steps build on each other: each of the first three starts from the scope the one before it
// left, so each expected scope is a real change. The last starts in SEO and shows that clearing
// the filters empties the search and leaves the scope there.
TEST(IssuesModelFilters, EmptyStateButtonsMoveTheScopeOrClearFilters) {
    ModelFixture fixture;
    AppModel& model = fixture.model();
    IssuesViewState view;

    model.setIssueScope(IssueScope::category(IssueCategory::agentReadiness));
    runEmptyStateAction(IssuesEmptyState::noAgentReadinessFindings, view, model);
    EXPECT_EQ(model.issueScope(), IssueScope::seo());

    runEmptyStateAction(IssuesEmptyState::noSEOIssues, view, model);
    EXPECT_EQ(model.issueScope(), IssueScope::category(IssueCategory::agentReadiness));
    runEmptyStateAction(IssuesEmptyState::agentReadinessNotChecked, view, model);
    EXPECT_EQ(model.issueScope(), IssueScope::seo());

    view.search = "nothing like this";
    runEmptyStateAction(IssuesEmptyState::noMatchingIssues, view, model);
    EXPECT_EQ(model.issueScope(), IssueScope::seo());
    EXPECT_EQ(view.search, "");
}

} // namespace
} // namespace vantorel
