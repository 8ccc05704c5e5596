#include <Tests/Support/EvidenceText.h>
#include <VantorelAnalysis/Evidence/HreflangProblemEvidence.h>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::keysOf;
using Problems = std::optional<std::vector<HreflangProblem>>;

HreflangAlternate alternate(std::string lang, std::string href,
                            std::optional<std::string> writtenHref = std::nullopt) {
    return {
        .lang = std::move(lang), .href = std::move(href), .writtenHref = std::move(writtenHref)};
}

TEST(HreflangProblemEvidence, ItemsFollowTheProblemsGiven) {
    const HreflangAlternate written = alternate("en_US", "https://a.example/en/", "/en/");
    struct Case {
        const char* name;
        HreflangAlternate alternate;
        Problems problems;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {"no problems judged", written, std::nullopt, {"hreflang_value", "href"}},
        {"syntax",
         written,
         std::vector{HreflangProblem::syntax},
         {"hreflang_value", "href", "href_as_written", "problem"}},
        {"syntax, nothing written",
         alternate("en_US", "https://a.example/en/"),
         std::vector{HreflangProblem::syntax},
         {"hreflang_value", "href", "problem"}},
        {"one code problem",
         written,
         std::vector{HreflangProblem::regionNotISO31661},
         {"hreflang_value", "href", "href_as_written", "problem", "registry"}},
        {"two code problems, one registry",
         written,
         std::vector{HreflangProblem::languageNotISO6391, HreflangProblem::scriptNotISO15924},
         {"hreflang_value", "href", "href_as_written", "problem", "registry"}},
        {"href problem",
         written,
         std::vector{HreflangProblem::hrefNotFullyQualified},
         {"hreflang_value", "href", "href_as_written", "problem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(hreflangProblemEvidence(c.alternate, EvidenceOrigin::rawHTML, c.problems)),
                  c.keys);
    }
}

TEST(HreflangProblemEvidence, ItemsCarryTheirLabelsRolesAndOrigins) {
    const auto items = hreflangProblemEvidence(
        alternate("de-XX", "https://a.example/de/", "de/"), EvidenceOrigin::renderedHTML,
        std::vector{HreflangProblem::regionNotISO31661, HreflangProblem::regionNumeric});
    const std::vector<EvidenceItem> expected{
        EvidenceItem::make("hreflang_value", "hreflang value", EvidenceRole::observed,
                           EvidenceOrigin::renderedHTML, EvidenceValue::text("de-XX")),
        EvidenceItem::make("href", "Alternate URL", EvidenceRole::observed,
                           EvidenceOrigin::renderedHTML,
                           EvidenceValue::text("https://a.example/de/")),
        EvidenceItem::make("href_as_written", "href as written", EvidenceRole::observed,
                           EvidenceOrigin::renderedHTML, EvidenceValue::text("de/")),
        EvidenceItem::make(
            "problem", "What is wrong", EvidenceRole::measured, EvidenceOrigin::renderedHTML,
            EvidenceValue::textList({"region_not_iso_3166_1_alpha_2", "region_numeric"})),
        EvidenceItem::make(
            "registry", "Code lists checked", EvidenceRole::reference,
            EvidenceOrigin::configuration,
            EvidenceValue::text("iso-codes 4.16.0: ISO 639-1, ISO 15924, ISO 3166-1 alpha-2")),
    };
    EXPECT_EQ(testing::itemsText(items), testing::itemsText(expected));
}

TEST(HreflangProblemEvidence, HrefIsRedactedAndCutUnlessOnlyTheSyntaxWasJudged) {
    const std::string longHref = "https://a.example/" + std::string(400, 'x');
    const std::string cut = "https://a.example/" + std::string(282, 'x') + "\u2026";
    struct Case {
        const char* name;
        std::string href;
        Problems problems;
        std::string shown;
    };
    const std::vector<Case> cases{
        {"absent problems keep a long href whole", longHref, std::nullopt, longHref},
        {"syntax keeps a long href whole", longHref, std::vector{HreflangProblem::syntax},
         longHref},
        {"a code problem cuts it", longHref, std::vector{HreflangProblem::languageNotISO6391}, cut},
        {"syntax and a code problem cut it", longHref,
         std::vector{HreflangProblem::syntax, HreflangProblem::regionNumeric}, cut},
        {"credentials go in every form", "https://user:secret@a.example/en/", std::nullopt,
         "https://a.example/en/"},
        {"credentials go when redacted", "https://user:secret@a.example/en/",
         std::vector{HreflangProblem::hrefUnresolvable}, "https://a.example/en/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items =
            hreflangProblemEvidence(alternate("en", c.href), EvidenceOrigin::rawHTML, c.problems);
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[1].value, EvidenceValue::text(c.shown));
    }
}

TEST(HreflangProblemEvidence, HrefAsWrittenNeverKeepsCredentials) {
    const auto items = hreflangProblemEvidence(
        alternate("en", "https://a.example/en/", "//user:secret@a.example/en/"),
        EvidenceOrigin::rawHTML, std::vector{HreflangProblem::hrefNotFullyQualified});
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].key, "href_as_written");
    EXPECT_EQ(items[2].value, EvidenceValue::text("//a.example/en/"));
}

} // namespace
} // namespace vantorel
