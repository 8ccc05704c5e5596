#include <VantorelCore/Display/ComparisonFindingDisplay.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string subject, std::string detail,
                std::optional<EvidenceSource> source = std::nullopt) {
    return Finding::make(code, "https://a.test/\t", std::move(subject), std::move(detail), source);
}

TEST(ComparisonFindingDisplay, ItemMakesSiteTextVisible) {
    const auto shown = ComparisonFindingDisplay::item(
        finding(IssueCode::titleTooLong, "a\tb", "Other text", EvidenceSource::rawVsRendered),
        std::nullopt);
    EXPECT_EQ(shown.title, "Page title is long");
    EXPECT_EQ(shown.url, "https://a.test/\u2409");
    EXPECT_EQ(shown.subject, "a\u2409b");
    EXPECT_EQ(shown.sourceLabel, "Evidence: Raw vs. rendered HTML");
    EXPECT_EQ(shown.evidence, EvidenceDisplay::State{EvidenceDisplay::State::NotRecorded{}});
    EXPECT_EQ(shown.siteAssessment,
              EvidenceDisplay::SiteAssessmentState{EvidenceDisplay::SiteAssessmentState::None{}});

    EXPECT_FALSE(ComparisonFindingDisplay::item(
                     finding(IssueCode::titleTooLong, "word", "a word in the detail"), std::nullopt)
                     .subject);
    const auto plain =
        ComparisonFindingDisplay::item(finding(IssueCode::titleTooLong, "", "d"), std::nullopt);
    EXPECT_FALSE(plain.subject);
    EXPECT_FALSE(plain.sourceLabel);
}

JavaScriptDependency summary(std::int64_t compared, std::int64_t affected, double threshold) {
    JavaScriptDependency dependency;
    dependency.comparedPages = compared;
    dependency.affectedPages = affected;
    dependency.threshold = threshold;
    return dependency;
}

const EvidenceItem& itemWithKey(const std::vector<EvidenceItem>& items, const std::string& key) {
    for (const auto& entry : items) {
        if (entry.key == key)
            return entry;
    }
    throw std::runtime_error("no item " + key);
}

TEST(SiteAssessment, StatesAndRows) {
    using State = EvidenceDisplay::SiteAssessmentState;
    const auto site = finding(IssueCode::jsSiteReliesOnJavaScript, "", "d");
    auto dependency = summary(8, 3, 0.3);
    dependency.templates = {{"/blog/*", 6, 3}};
    dependency.examples = {"https://a.test/blog/1"};

    const auto state = EvidenceDisplay::siteAssessment(site, dependency);
    const auto* rows = std::get_if<State::Rows>(&state.storage);
    ASSERT_NE(rows, nullptr);
    std::vector<std::string> ids;
    for (const auto& row : rows->rows)
        ids.push_back(row.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"0:relies_on_javascript", "1:compared_pages",
                                             "2:affected_pages", "3:share", "4:threshold",
                                             "5:templates", "6:examples"}));
    EXPECT_EQ(rows->rows[4].sourceLabel, "Recommendation \u00B7 Vantorel setting");
    EXPECT_EQ(rows->rows[0].full, "yes");
    EXPECT_EQ(rows->rows[3].full, "0.375");
    EXPECT_EQ(rows->rows[5].full, "Affected pages: 3; Compared pages: 6; Pattern: /blog/*");

    EXPECT_EQ(EvidenceDisplay::siteAssessment(site, std::nullopt), State{State::NotStored{}});
    EXPECT_EQ(
        EvidenceDisplay::siteAssessment(finding(IssueCode::titleTooLong, "", "d"), dependency),
        State{State::None{}});
}

TEST(SiteAssessment, RelianceAndShare) {
    struct Case {
        JavaScriptDependency dependency;
        bool relies;
        double share;
    };
    const Case cases[] = {
        {summary(8, 3, 0.3), true, 0.375}, {summary(9, 3, 0.25), true, 0.333},
        {summary(0, 0, 0.25), false, 0.0}, {summary(0, 3, 0.0), false, 0.0},
        {summary(5, 0, 0.0), false, 0.0},  {summary(5, 1, 0.25), false, 0.2},
        {summary(4, 1, 0.25), true, 0.25},
    };
    for (const auto& c : cases) {
        const auto items = EvidenceDisplay::siteAssessmentItems(c.dependency);
        EXPECT_EQ(itemWithKey(items, "relies_on_javascript").value,
                  EvidenceValue::boolean(c.relies));
        EXPECT_EQ(itemWithKey(items, "share").value, EvidenceValue::number(c.share));
        EXPECT_EQ(c.dependency.reliesOnJavaScript(), c.relies);
    }
    const auto none = EvidenceDisplay::siteAssessment(
        finding(IssueCode::jsSiteReliesOnJavaScript, "", "d"), summary(2, 1, 0.25));
    EXPECT_EQ(std::get<EvidenceDisplay::SiteAssessmentState::Rows>(none.storage).rows[5].full,
              "(none)");
}

} // namespace
} // namespace vantorel
