/*
 * Checks the card that points to one issue first: its location line, the severity and texts it
 * shows, and the count of pages with the same issue. One finding and a page count go into make(),
 * while sameIssueCount() works out such a count from a list of findings; the tests exercise the
 * two separately. The findings are built in place, so no model or store is needed.
 */
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelModel/Screens/StartHereCardViewModel.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(StartHereCard, LocationNamesTheOtherPagesFromTwoOn) {
    const auto finding = Finding::make(IssueCode::titleDuplicate, "https://example.com/pricing", "",
                                       "", std::nullopt, std::nullopt, Severity::warning);
    // The count takes in the finding's own page, so 1 names that page alone and 2 is the first to
    // give a number. A count of 0 reads like 1, and 12000 is written without a thousands
    // separator.
    const struct {
        std::int64_t count;
        const char* location;
    } cases[] = {
        {0, "On /pricing"},
        {1, "On /pricing"},
        {2, "On 2 pages, including /pricing"},
        {12000, "On 12000 pages, including /pricing"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(StartHereCardViewModel::make(finding, row.count).location, row.location);
    }
}

TEST(StartHereCard, LocationShowsTheDisplayPath) {
    const auto finding =
        Finding::make(IssueCode::titleDuplicate, "https://example.com/a%20b?x=1#top", "", "");
    // Of /a%20b?x=1#top the path is decoded to "/a b", the query stays and the fragment goes.
    EXPECT_EQ(StartHereCardViewModel::make(finding, 3).location, "On 3 pages, including /a b?x=1");
}

TEST(StartHereCard, ShowsTheFindingsOwnSeverityWithTheCatalogTexts) {
    // A code whose checks may raise its severity.
    const auto finding = Finding::make(IssueCode::httpClientError, "https://example.com/", "", "");
    const auto card = StartHereCardViewModel::make(finding, 1);
    const auto& entry = descriptor(finding.code);
    EXPECT_EQ(card.severity, finding.severity);
    EXPECT_EQ(card.title, entry.title);
    EXPECT_EQ(card.explanation, entry.explanation);
    EXPECT_EQ(card.remediation, entry.remediation);
}

TEST(StartHereCard, SameIssueCountCountsPagesNotFindings) {
    const auto on = [](IssueCode code, const char* path, const char* subject = "") {
        return Finding::make(code, std::string("https://example.com") + path, subject, "");
    };
    // In the second row /one has the issue twice and /two once, which makes 2 pages; the missing
    // title on /three is not counted. With no finding of the code the answer is still 1, not 0.
    const struct {
        const char* name;
        std::vector<Finding> findings;
        std::int64_t count;
    } cases[] = {
        {"two findings on one page",
         {on(IssueCode::brokenInternalLink, "/broken-links.html", "/a"),
          on(IssueCode::brokenInternalLink, "/broken-links.html", "/b")},
         1},
        {"three findings on two pages, beside another code",
         {on(IssueCode::brokenInternalLink, "/one", "/a"), on(IssueCode::titleMissing, "/three"),
          on(IssueCode::brokenInternalLink, "/two", "/a"),
          on(IssueCode::brokenInternalLink, "/one", "/b")},
         2},
        {"none of the code", {on(IssueCode::titleMissing, "/")}, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            StartHereCardViewModel::sameIssueCount(row.findings, IssueCode::brokenInternalLink),
            row.count);
    }
}

} // namespace
} // namespace vantorel
