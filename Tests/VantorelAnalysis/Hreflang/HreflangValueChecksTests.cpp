#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/Hreflang/HreflangValueChecks.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/HTTPFacts/RedirectStop.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using Alternate = PageSnapshot::HreflangAlternate;

const std::string home = "https://a.example/";

Alternate alternate(std::string lang, std::string href,
                    std::optional<std::string> writtenHref = std::nullopt) {
    return {
        .lang = std::move(lang), .href = std::move(href), .writtenHref = std::move(writtenHref)};
}

Alternate headerAlternate(std::string lang, std::string href) {
    Alternate result = alternate(std::move(lang), std::move(href));
    result.source = Alternate::Source::httpLinkHeader;
    return result;
}

PageSnapshot pageWith(std::vector<Alternate> alternates) {
    PageSnapshot page = htmlPage(home);
    page.hreflang = std::move(alternates);
    return page;
}

struct Reported {
    IssueCode code;
    std::string subject;
    std::string detail;
    bool operator==(const Reported&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reported& reported) {
    return out << rawValue(reported.code) << " [" << reported.subject << "] " << reported.detail;
}

std::vector<Reported> reported(const std::vector<Finding>& findings,
                               std::optional<IssueCode> only = std::nullopt) {
    std::vector<Reported> result;
    for (const auto& finding : findings) {
        if (!only || finding.code == *only)
            result.push_back({finding.code, finding.subject, finding.detail});
    }
    return result;
}

std::vector<Finding> check(const PageSnapshot& page, AnalyzerConfiguration config = {}) {
    auto findings = checkHreflangValues(page, config);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.url, home);
        EXPECT_EQ(finding.source, std::nullopt);
        EXPECT_EQ(finding.severity, descriptor(finding.code).severity);
    }
    return findings;
}

TEST(HreflangValueChecks, NothingWhenOffOrWithoutAlternates) {
    AnalyzerConfiguration off;
    off.hreflangCluster = false;
    EXPECT_TRUE(check(pageWith({alternate("qq", home + "qq")}), off).empty());
    EXPECT_TRUE(check(pageWith({})).empty());
}

TEST(HreflangValueChecks, UnregisteredCodesOfWellFormedValues) {
    struct Case {
        std::string name;
        std::vector<std::string> values;
        std::vector<Reported> expected;
    };
    auto invalid = [](std::string value, std::string summary) {
        return Reported{IssueCode::hreflangInvalid, value,
                        "\"" + value + "\" is not a supported hreflang value: " + summary + "."};
    };
    const std::vector<Case> cases{
        {"one value on three alternates is one finding",
         {"en-ZZ", "en-ZZ", "en-ZZ"},
         {invalid("en-ZZ", "ZZ is not an assigned ISO 3166-1 alpha-2 region code")}},
        {"the reported set keeps the letter case",
         {"en-zz", "EN-ZZ"},
         {invalid("en-zz", "zz is not an assigned ISO 3166-1 alpha-2 region code"),
          invalid("EN-ZZ", "ZZ is not an assigned ISO 3166-1 alpha-2 region code")}},
        {"several problems in one summary",
         {"QQ-Zzzy-ZZ"},
         {invalid("QQ-Zzzy-ZZ", "QQ is not an ISO 639-1 language code; Zzzy is not an ISO 15924 "
                                "script code; ZZ is not an assigned ISO 3166-1 alpha-2 region "
                                "code")}},
        {"a three-letter language",
         {"eng"},
         {invalid("eng", "eng is not an ISO 639-1 language code")}},
        {"a numeric region",
         {"es-419"},
         {invalid("es-419", "numeric regions such as 419 aren't supported")}},
        {"registered, x-default and malformed values are not judged here",
         {"en-GB", "zh-Hant-TW", "X-Default", "en_GB", "english"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Alternate> alternates;
        for (const auto& value : c.values)
            alternates.push_back(alternate(value, home + "x"));
        alternates.push_back(alternate("x-default", home)); // keeps step 5 quiet
        EXPECT_EQ(reported(check(pageWith(alternates)), IssueCode::hreflangInvalid), c.expected);
    }
}

TEST(HreflangValueChecks, ProblemSummaryUsesTheWholeValueWhereASubtagIsMissing) {
    EXPECT_EQ(hreflangProblemSummary({HreflangProblem::scriptNotISO15924}, "en"),
              "en is not an ISO 15924 script code");
    EXPECT_EQ(hreflangProblemSummary({HreflangProblem::regionNumeric}, ""),
              "numeric regions such as  aren't supported");
    EXPECT_EQ(hreflangProblemSummary({HreflangProblem::languageNotISO6391}, "--qq--"),
              "qq is not an ISO 639-1 language code");
    EXPECT_EQ(hreflangProblemSummary({HreflangProblem::syntax, HreflangProblem::hrefEmpty}, "x"),
              "is not language[-script][-region]; is empty");
}

TEST(HreflangValueChecks, ValueFindingEvidence) {
    const auto findings = check(pageWith({alternate("en-ZZ", home + "en", "/en")}));
    ASSERT_FALSE(findings.empty());
    ASSERT_EQ(findings[0].subject, "en-ZZ");
    using R = EvidenceRole;
    using O = EvidenceOrigin;
    EXPECT_EQ(
        findings[0].evidence->items,
        (std::vector<EvidenceItem>{
            EvidenceItem::make("hreflang_value", "hreflang value", R::observed, O::rawHTML,
                               EvidenceValue::text("en-ZZ")),
            EvidenceItem::make("href", "Alternate URL", R::observed, O::rawHTML,
                               EvidenceValue::text(home + "en")),
            EvidenceItem::make("href_as_written", "href as written", R::observed, O::rawHTML,
                               EvidenceValue::text("/en")),
            EvidenceItem::make("problem", "What is wrong", R::measured, O::rawHTML,
                               EvidenceValue::textList({"region_not_iso_3166_1_alpha_2"})),
            EvidenceItem::make(
                "registry", "Code lists checked", R::reference, O::configuration,
                EvidenceValue::text("iso-codes 4.16.0: ISO 639-1, ISO 15924, ISO 3166-1 alpha-2")),
        }));
}

TEST(HreflangValueChecks, HrefsAreJudgedAsWritten) {
    const std::string longPath(300, 'p');
    auto page = pageWith({
        alternate("de", home + "de/", "/de/"),
        alternate("de-AT", home + "de/", "/de/"),
        alternate("fr", ""),
        alternate("it", "ftp://user:secret@a.example/it"),
        alternate("es", home + longPath, "//a.example/" + longPath),
        alternate("x-default", home),
    });
    const auto findings = check(page);
    const std::string cut = "//a.example/" + std::string(187, 'p') + "\u2026";
    EXPECT_EQ(
        reported(findings, IssueCode::hreflangInvalid),
        (std::vector<Reported>{
            {IssueCode::hreflangInvalid, "href:/de/",
             "The hreflang=\"de\" alternate's href \"/de/\" is not a fully-qualified URL (with "
             "http:// or https://)."},
            {IssueCode::hreflangInvalid,
             "href:", "The hreflang=\"fr\" alternate's href \"\" is empty."},
            {IssueCode::hreflangInvalid, "href:ftp://a.example/it",
             "The hreflang=\"it\" alternate's href \"ftp://a.example/it\" is not an http or https "
             "URL."},
            {IssueCode::hreflangInvalid,
             "href:" + RedirectStop::redactedLocation("//a.example/" + longPath),
             "The hreflang=\"es\" alternate's href \"" + cut +
                 "\" is not a fully-qualified URL (with http:// or https://)."},
        }));
    // The href problem's evidence names the one problem and no code lists.
    EXPECT_EQ(findings[0].evidence->item("problem")->value,
              EvidenceValue::textList({"href_not_fully_qualified"}));
    EXPECT_EQ(findings[0].evidence->item("registry"), nullptr);
    EXPECT_EQ(findings[0].evidence->item("href_as_written")->value, EvidenceValue::text("/de/"));
}

TEST(HreflangValueChecks, OneValueNamingSeveralURLs) {
    const auto page = pageWith({
        alternate("de", home + "de"),
        alternate("de", home + "de"),
        alternate("x-default", home),
        alternate("X-DEFAULT", home + "en"),
        alternate("en", home + "en-1"),
        alternate("en", home + "en-2"),
        alternate("en", home + "en-3"),
        alternate("en", home + "en-4"),
        alternate("fr", "mailto:fr@a.example"),
        headerAlternate("FR", home + "fr"),
        headerAlternate("fr", home + "fr-header"),
    });
    const auto findings = check(page);
    EXPECT_EQ(reported(findings, IssueCode::hreflangDuplicateLanguage),
              (std::vector<Reported>{
                  {IssueCode::hreflangDuplicateLanguage, "x-default",
                   "hreflang=\"x-default\" names 2 different URLs: https://a.example/, "
                   "https://a.example/en."},
                  {IssueCode::hreflangDuplicateLanguage, "en",
                   "hreflang=\"en\" names 4 different URLs: https://a.example/en-1, "
                   "https://a.example/en-2, https://a.example/en-3 and 1 more."},
                  {IssueCode::hreflangDuplicateLanguage, "fr",
                   "hreflang=\"fr\" names 2 different URLs: https://a.example/fr, "
                   "https://a.example/fr-header."},
              }));
    const auto first =
        *std::ranges::find(findings, IssueCode::hreflangDuplicateLanguage, &Finding::code);
    EXPECT_EQ(first.evidence->items,
              (std::vector<EvidenceItem>{
                  EvidenceItem::make("hreflang_value", "hreflang value (lowercased)",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::text("x-default")),
                  EvidenceItem::make("alternate_urls", "URLs it names, in document order",
                                     EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                     EvidenceValue::urlList({home, home + "en"})),
                  EvidenceItem::make("alternate_url_count", "Different URLs",
                                     EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                     EvidenceValue::integer(2), EvidenceUnit::items),
              }));
}

TEST(HreflangValueChecks, OneURLForSeveralLanguages) {
    const auto page = testing::rendered(pageWith({
        alternate("de", home + "shared"),
        alternate("FR", home + "shared"),
        alternate("de-AT", home + "shared"),
        alternate("x-default", home + "shared"),
        alternate("en-GB", home + "en"),
        alternate("en-IE", home + "en"),
        alternate("x-default", home + "en"),
        alternate("it", "mailto:x@a.example"),
        alternate("es", "mailto:x@a.example"),
    }));
    const auto findings = check(page);
    const auto selected = reported(findings, IssueCode::hreflangURLMultipleLanguages);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0],
              (Reported{IssueCode::hreflangURLMultipleLanguages, home + "shared",
                        "https://a.example/shared is the hreflang alternate for 2 languages "
                        "(\"de\", \"fr\", \"de-at\")."}));
    const Finding* finding = nullptr;
    for (const auto& f : findings) {
        if (f.code == IssueCode::hreflangURLMultipleLanguages)
            finding = &f;
    }
    using O = EvidenceOrigin;
    EXPECT_EQ(
        finding->evidence->items,
        (std::vector<EvidenceItem>{
            EvidenceItem::make("alternate_url", "Alternate URL (resolved)", EvidenceRole::observed,
                               O::renderedHTML, EvidenceValue::url(home + "shared")),
            EvidenceItem::make("hreflang_values",
                               "hreflang values naming it (lowercased, x-default left out)",
                               EvidenceRole::observed, O::renderedHTML,
                               EvidenceValue::textList({"de", "fr", "de-at"})),
            EvidenceItem::make("primary_languages", "Languages", EvidenceRole::measured,
                               O::renderedHTML, EvidenceValue::textList({"de", "fr"})),
        }));
}

TEST(HreflangValueChecks, QuotedValuesAreCutAndCounted) {
    EXPECT_EQ(quotedHreflangValues({"a", "b"}), "\"a\", \"b\"");
    EXPECT_EQ(quotedHreflangValues({"a", "b", "c", "d", "e"}), "\"a\", \"b\", \"c\" and 2 more");
    EXPECT_EQ(quotedHreflangValues({std::string(61, 'v')}),
              "\"" + std::string(59, 'v') + "\u2026\"");
    EXPECT_EQ(quotedHreflangValues({std::string(60, 'v')}), "\"" + std::string(60, 'v') + "\"");
}

TEST(HreflangValueChecks, GroupedDistinctPairsKeepFirstSeenOrder) {
    EXPECT_EQ(groupedDistinctPairs(
                  {{"b", "1"}, {"a", "2"}, {"b", "1"}, {"b", "3"}, {"B", "1"}, {"a", "2"}}),
              (std::vector<HreflangGroup>{{"b", {"1", "3"}}, {"a", {"2"}}, {"B", {"1"}}}));
    EXPECT_TRUE(groupedDistinctPairs({}).empty());
}

TEST(HreflangValueChecks, MissingXDefault) {
    struct Case {
        std::string name;
        std::vector<Alternate> alternates;
        std::optional<std::vector<Truncation>> truncated;
        std::optional<std::string> detail;
        std::vector<std::string> values;
    };
    const std::vector<Case> cases{
        {"one alternate is enough",
         {alternate("de", home + "de")},
         std::nullopt,
         "1 hreflang alternate, none with x-default.",
         {"de"}},
        {"malformed and repeated values count",
         {alternate("de", home + "de"), alternate("de", home + "de"), alternate("en_GB", "")},
         std::nullopt,
         "3 hreflang alternates, none with x-default.",
         {"de", "en_GB"}},
        {"x-default in any letter case",
         {alternate("de", home), alternate("X-Default", "")},
         std::nullopt,
         std::nullopt,
         {}},
        {"x-default in the Link header",
         {alternate("de", home), headerAlternate("x-default", home)},
         std::nullopt,
         std::nullopt,
         {}},
        {"a cut hreflang list",
         {alternate("de", home)},
         std::vector{Truncation::hreflang},
         std::nullopt,
         {}},
        {"a cut body",
         {alternate("de", home)},
         std::vector{Truncation::links, Truncation::body},
         std::nullopt,
         {}},
        {"another cut list does not matter",
         {alternate("de", home)},
         std::vector{Truncation::links},
         "1 hreflang alternate, none with x-default.",
         {"de"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = pageWith(c.alternates);
        page.truncated = c.truncated;
        const auto findings = check(page);
        const auto selected = reported(findings, IssueCode::hreflangXDefaultMissing);
        if (!c.detail) {
            EXPECT_TRUE(selected.empty());
            continue;
        }
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0].subject, "");
        EXPECT_EQ(selected[0].detail, *c.detail);
        EXPECT_EQ(findings.back().evidence->items,
                  (std::vector<EvidenceItem>{
                      EvidenceItem::make("hreflang_values", "hreflang values on this page",
                                         EvidenceRole::observed, EvidenceOrigin::rawHTML,
                                         EvidenceValue::textList(c.values)),
                      EvidenceItem::make("alternate_count", "hreflang alternates",
                                         EvidenceRole::measured, EvidenceOrigin::rawHTML,
                                         EvidenceValue::integer(std::int64_t(c.alternates.size())),
                                         EvidenceUnit::items),
                  }));
    }
}

TEST(HreflangValueChecks, StepsComeInOrderAndCutListsStillRunTheOthers) {
    PageSnapshot page = pageWith({
        alternate("de", home + "shared"),
        alternate("fr", home + "shared"),
        alternate("fr", home + "fr"),
        alternate("en-ZZ", "/relative", "/relative"),
    });
    page.truncated = std::vector{Truncation::hreflang};
    std::vector<IssueCode> codes;
    for (const auto& finding : check(page))
        codes.push_back(finding.code);
    EXPECT_EQ(codes, (std::vector<IssueCode>{IssueCode::hreflangInvalid, IssueCode::hreflangInvalid,
                                             IssueCode::hreflangDuplicateLanguage,
                                             IssueCode::hreflangURLMultipleLanguages}));
}

} // namespace
} // namespace vantorel
