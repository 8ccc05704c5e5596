#include <VantorelCore/Display/IssueListFilter.h>
#include <VantorelCore/Display/IssueScope.h>

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string url = "https://a.test/", std::string detail = "detail",
                std::string subject = "") {
    return Finding::make(code, std::move(url), std::move(subject), std::move(detail));
}

using Scope = IssueScope;
using Category = IssueCategory;

TEST(IssueScope, TitlesAndInclusion) {
    EXPECT_EQ(Scope::seo().title(), "All SEO issues");
    EXPECT_EQ(Scope::category(Category::structuredData).title(), "Structured data");
    EXPECT_EQ(Scope::category(Category::urls).title(), "URLs");
    for (Category category : allCases<Category>()) {
        EXPECT_EQ(Scope::seo().includes(category), category != Category::agentReadiness);
        EXPECT_TRUE(Scope::category(category).includes(category));
    }
    EXPECT_FALSE(Scope::category(Category::links).includes(Category::metadata));
    EXPECT_NE(Scope::seo(), Scope::category(Category::metadata));
}

TEST(IssueScope, Revealing) {
    const struct {
        Scope from;
        IssueCode code;
        Scope expected;
    } cases[] = {
        {Scope::seo(), IssueCode::agentLlmsTxtFound, Scope::category(Category::agentReadiness)},
        {Scope::seo(), IssueCode::titleMissing, Scope::seo()},
        {Scope::category(Category::links), IssueCode::brokenInternalLink,
         Scope::category(Category::links)},
        {Scope::category(Category::links), IssueCode::titleMissing, Scope::seo()},
        {Scope::category(Category::agentReadiness), IssueCode::agentLlmsTxtFound,
         Scope::category(Category::agentReadiness)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from.revealing(c.code), c.expected) << rawValue(c.code);
}

TEST(IssueScope, CountsForThePicker) {
    const auto empty = Scope::counts({});
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0], std::make_pair(Scope::seo(), std::int64_t{0}));
    EXPECT_EQ(empty[1], std::make_pair(Scope::category(Category::agentReadiness), std::int64_t{0}));

    const std::vector<Finding> findings{
        finding(IssueCode::agentTrainingDisallowed), finding(IssueCode::jsSiteReliesOnJavaScript),
        finding(IssueCode::brokenInternalLink), finding(IssueCode::titleMissing),
        finding(IssueCode::titleTooLong)};
    const auto counts = Scope::counts(findings);
    const std::vector<std::pair<Scope, std::int64_t>> expected{
        {Scope::seo(), 4},
        {Scope::category(Category::metadata), 2},
        {Scope::category(Category::links), 1},
        {Scope::category(Category::javascript), 1},
        {Scope::category(Category::agentReadiness), 1},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(Scope::categoryCounts(findings),
              (std::map<Category, std::int64_t>{{Category::metadata, 2},
                                                {Category::links, 1},
                                                {Category::javascript, 1},
                                                {Category::agentReadiness, 1}}));
    EXPECT_EQ(Scope::seo().severityCounts({}),
              (std::map<Severity, std::int64_t>{{Severity::critical, 0},
                                                {Severity::high, 0},
                                                {Severity::warning, 0},
                                                {Severity::info, 0}}));
    EXPECT_EQ(Scope::seo().severityCounts(findings),
              (std::map<Severity, std::int64_t>{{Severity::critical, 2},
                                                {Severity::high, 0},
                                                {Severity::warning, 1},
                                                {Severity::info, 1}}));
}

TEST(IssueScope, CodesInCatalogOrder) {
    const std::vector<Finding> findings{
        finding(IssueCode::titleTooLong), finding(IssueCode::titleDuplicate),
        finding(IssueCode::brokenInternalLink), finding(IssueCode::titleTooLong),
        finding(IssueCode::agentLlmsTxtFound)};
    EXPECT_EQ(Scope::seo().codes(findings),
              (std::vector<IssueCode>{IssueCode::brokenInternalLink, IssueCode::titleDuplicate,
                                      IssueCode::titleTooLong}));
}

TEST(IssueScope, IndexabilityCounts) {
    const std::map<std::string, PageIndexability> pages{
        {"https://a.test/ok", PageIndexability{}},
        {"https://a.test/gone", PageIndexability{{PageIndexability::Reason::httpStatus}}},
    };
    const std::vector<Finding> findings{
        finding(IssueCode::titleTooLong, "https://a.test/ok"),
        finding(IssueCode::titleTooLong, "https://a.test/gone"),
        finding(IssueCode::titleMissing, "https://a.test/gone"),
        finding(IssueCode::siteDNSFailure, "https://a.test/ok"), // site-wide: no page context
        finding(IssueCode::sitemapURLBlocked, "https://a.test/blocked"), // not a page
        finding(IssueCode::agentLlmsTxtFound, "https://a.test/ok"),      // outside the scope
    };
    EXPECT_EQ(
        Scope::seo().indexabilityCounts(findings, pages),
        (std::map<PageIndexabilityFilter, std::int64_t>{
            {PageIndexabilityFilter::indexable, 1}, {PageIndexabilityFilter::notIndexable, 2}}));
    EXPECT_EQ(
        Scope::seo().indexabilityCounts(findings, {}),
        (std::map<PageIndexabilityFilter, std::int64_t>{
            {PageIndexabilityFilter::indexable, 0}, {PageIndexabilityFilter::notIndexable, 0}}));
}

TEST(IssueListFilter, Conditions) {
    const auto missingTitle = finding(IssueCode::titleMissing, "https://a.test/Über",
                                      "No <title> element.", "subjectword");
    const auto notIndexable = PageIndexability{{PageIndexability::Reason::noindex}};
    const auto indexable = PageIndexability{};

    struct Case {
        const char* name;
        IssueListFilter filter;
        std::optional<PageIndexability> page;
        bool expected;
    };
    const Case cases[] = {
        {"no condition", {}, std::nullopt, true},
        {"other scope", {.scope = Scope::category(Category::links)}, std::nullopt, false},
        {"same category", {.scope = Scope::category(Category::metadata)}, std::nullopt, true},
        {"severity", {.severity = Severity::critical}, std::nullopt, true},
        {"other severity", {.severity = Severity::info}, std::nullopt, false},
        {"code", {.code = IssueCode::titleMissing}, std::nullopt, true},
        {"other code", {.code = IssueCode::titleTooLong}, std::nullopt, false},
        {"indexable page", {.indexability = PageIndexabilityFilter::indexable}, indexable, true},
        {"indexable wanted",
         {.indexability = PageIndexabilityFilter::indexable},
         notIndexable,
         false},
        {"not indexable",
         {.indexability = PageIndexabilityFilter::notIndexable},
         notIndexable,
         true},
        {"no page context",
         {.indexability = PageIndexabilityFilter::notIndexable},
         std::nullopt,
         false},
        {"blank query", {.query = "  \t"}, std::nullopt, true},
        {"title words, any case", {.query = "Missing Page"}, std::nullopt, true},
        {"detail", {.query = " <TITLE> "}, std::nullopt, true},
        {"URL, lower-cased", {.query = "über"}, std::nullopt, true},
        {"URL, decomposed spelling", {.query = "u\u0308ber"}, std::nullopt, true},
        {"subject is not searched", {.query = "subjectword"}, std::nullopt, false},
        {"raw value is not searched", {.query = "title_missing"}, std::nullopt, false},
        {"line break is kept", {.query = "missing\n"}, std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.filter.matches(missingTitle, c.page), c.expected) << c.name;

    const IssueListFilter siteWide{.indexability = PageIndexabilityFilter::notIndexable};
    EXPECT_FALSE(siteWide.matches(finding(IssueCode::siteDNSFailure)));
}

} // namespace
} // namespace vantorel
