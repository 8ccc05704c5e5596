/*
 * Checks the texts shown for one finding, all built in a single call from a model and a locale.
 * Some lines, such as the title and the issue code, are there in each case, while the subject,
 * source, indexability and same-issue lines are optional and vanish when the model has nothing for
 * them. The tests change the model and build the texts anew, since a result doesn't follow later
 * changes.
 */
#include <Tests/VantorelModel/Screens/IssuesFixture.h>
#include <VantorelModel/Screens/FindingDetailModel.h>
#include <VantorelModel/Screens/LocaleServices.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::issueFinding;

TEST(FindingDetailTexts, OptionalLinesAppearOnlyWhenTheyCarrySomething) {
    const LocaleServices locale("en_US");
    struct Case {
        const char* name;
        std::string detail;
        std::string subject;
        std::optional<EvidenceSource> source;
        std::optional<std::string> subjectLine;
        std::optional<std::string> sourceLine;
    };
    // The subject line is dropped when the detail already contains the subject, to avoid saying it
    // twice. "Home" is found in the first title and dropped; against "home" it doesn't match and
    // is shown.
    const Case cases[] = {
        {"no subject", "No <title> element.", "", std::nullopt, std::nullopt, std::nullopt},
        {"subject already in the detail", "The title \"Home\" is short.", "Home",
         EvidenceSource::rawHTML, std::nullopt, "Evidence: Raw HTML"},
        {"the containment test is case-sensitive", "The title \"home\" is short.", "Home",
         EvidenceSource::renderedHTML, "Home", "Evidence: Rendered HTML"},
        {"subject beside the detail", "Two canonical tags.", "<link rel=canonical>",
         EvidenceSource::rawVsRendered, "<link rel=canonical>", "Evidence: Raw vs. rendered HTML"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FindingDetailModel model;
        model.finding =
            issueFinding(IssueCode::titleTooLong, "https://site.test/a", row.detail, row.subject);
        // The source is set separately because the helper call takes only the code, URL, detail
        // and subject.
        model.finding.source = row.source;
        const auto texts = FindingDetailTexts::of(model, locale);
        EXPECT_EQ(texts.subject, row.subjectLine);
        EXPECT_EQ(texts.source, row.sourceLine);
        EXPECT_EQ(texts.title, "Page title is long");
        EXPECT_EQ(texts.issueCode, "Issue code: title_too_long");
    }
}

TEST(FindingDetailTexts, IndexabilityAndSameIssueLines) {
    const LocaleServices locale("en_US");
    FindingDetailModel model;
    model.finding =
        issueFinding(IssueCode::jsSiteReliesOnJavaScript, "https://site.test/", "4 of 10");
    // The count and the context still have their defaults, and both lines are absent.
    auto texts = FindingDetailTexts::of(model, locale);
    EXPECT_EQ(texts.indexability, std::nullopt);
    EXPECT_EQ(texts.sameIssue, std::nullopt);
    EXPECT_EQ(texts.url, "https://site.test/");
    // No dependency stored: the site assessment says so.
    EXPECT_EQ(texts.siteAssessment, EvidenceDisplay::SiteAssessmentState{
                                        EvidenceDisplay::SiteAssessmentState::NotStored{}});

    model.sameIssueCount = 2;
    // The reasons go in as noindex, redirected but are expected as "redirects, noindex", so the
    // text follows an order of its own and not that of the input.
    model.context = PageIndexability::withReasons(
        {PageIndexability::Reason::noindex, PageIndexability::Reason::redirected});
    texts = FindingDetailTexts::of(model, locale);
    EXPECT_EQ(texts.indexability, "Not indexable (redirects, noindex)");
    EXPECT_EQ(texts.sameIssue, "The same issue appears 2 times in this scan.");
    // Counts of a thousand or more are grouped by the locale, giving "12,345 times".
    model.sameIssueCount = 12345;
    EXPECT_EQ(FindingDetailTexts::of(model, locale).sameIssue,
              "The same issue appears 12,345 times in this scan.");
}

} // namespace
} // namespace vantorel
