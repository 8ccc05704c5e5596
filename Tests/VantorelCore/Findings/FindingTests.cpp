#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/Findings/IssueDescriptor.h>
#include <VantorelCore/JSON/JSONText.h>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string url, std::string subject = "",
                std::optional<Severity> severity = std::nullopt) {
    return Finding::make(code, std::move(url), std::move(subject), "detail", std::nullopt,
                         std::nullopt, severity);
}

TEST(Finding, SeverityRule) {
    struct Case {
        IssueCode code;
        std::optional<Severity> requested;
        Severity expected;
    };
    const Case cases[] = {
        {IssueCode::mixedContent, std::nullopt, Severity::warning},
        {IssueCode::mixedContent, Severity::high, Severity::high},
        {IssueCode::mixedContent, Severity::warning, Severity::warning},
        {IssueCode::mixedContent, Severity::critical, Severity::warning},
        {IssueCode::mixedContent, Severity::info, Severity::warning},
        {IssueCode::htmlExceedsGooglebotFetchLimit, Severity::critical, Severity::critical},
        {IssueCode::htmlExceedsGooglebotFetchLimit, Severity::warning, Severity::high},
        {IssueCode::htmlExceedsGooglebotFetchLimit, Severity::info, Severity::high},
        {IssueCode::sitemapInvalid, Severity::warning, Severity::warning},
        {IssueCode::sitemapInvalid, Severity::critical, Severity::high},
        {IssueCode::sitemapUnsupportedFormat, Severity::high, Severity::high},
        {IssueCode::sitemapUnsupportedFormat, std::nullopt, Severity::warning},
        {IssueCode::titleTooLong, Severity::critical, Severity::info},
        {IssueCode::titleTooLong, Severity::info, Severity::info},
        {IssueCode::brokenInternalLink, Severity::warning, Severity::critical},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(finding(c.code, "https://a.test/", "", c.requested).severity, c.expected)
            << rawValue(c.code);
    }
    for (IssueCode code : allCases<IssueCode>())
        EXPECT_EQ(finding(code, "u").severity, descriptor(code).severity) << rawValue(code);
}

TEST(Finding, WithSourceKeepsAnExistingSourceAndTheSeverity) {
    auto sourced = Finding::make(IssueCode::titleMissing, "u", "", "d", EvidenceSource::rawHTML);
    EXPECT_EQ(sourced.withSource(EvidenceSource::renderedHTML), sourced);

    auto mixed = finding(IssueCode::mixedContent, "u", "http://a.test/x.js", Severity::high);
    const auto marked = mixed.withSource(EvidenceSource::renderedHTML);
    EXPECT_EQ(marked.source, EvidenceSource::renderedHTML);
    EXPECT_EQ(marked.severity, Severity::high);
    mixed.source = EvidenceSource::renderedHTML;
    EXPECT_EQ(marked, mixed);
}

TEST(Finding, IdentityKeyLeavesOutSeverityDetailAndEvidence) {
    auto a = finding(IssueCode::mixedContent, "https://a.test/", "", Severity::high);
    auto b = finding(IssueCode::mixedContent, "https://a.test/", "", Severity::warning);
    b.detail = "other";
    b.evidence = FindingEvidence{};
    EXPECT_EQ(a.identityKey(), "mixed_content|https://a.test/|");
    EXPECT_EQ(a.identityKey(), b.identityKey());
    EXPECT_EQ(finding(IssueCode::soft404, "u", "s").identityKey(), "soft_404|u|s");
}

TEST(Finding, ReportOrder) {
    std::vector<Finding> findings{
        finding(IssueCode::titleTooLong, "https://a.test/page"),
        finding(IssueCode::canonicalMissing, "https://a.test/page"),
        finding(IssueCode::brokenInternalLink, "https://a.test/z"),
        finding(IssueCode::titleTooLong, "https://a.test/page2"),
        finding(IssueCode::titleTooLong, "https://a.test/page/"),
        finding(IssueCode::titleTooLong, "https://a.test/Page"),
        finding(IssueCode::canonicalMissing, "https://a.test/page", "b"),
        finding(IssueCode::canonicalMissing, "https://a.test/page", "B"),
        finding(IssueCode::httpClientError, "https://a.test/a"),
        finding(IssueCode::mixedContent, "https://a.test/a", "", Severity::high),
    };
    Finding::sort(findings);
    std::vector<std::string> order;
    for (const auto& f : findings)
        order.push_back(std::string(rawValue(f.code)) + " " + f.url + " " + f.subject);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "http_client_error https://a.test/a ",
                         "broken_internal_link https://a.test/z ",
                         "mixed_content https://a.test/a ",
                         "title_too_long https://a.test/Page ",
                         "canonical_missing https://a.test/page ",
                         "canonical_missing https://a.test/page B",
                         "canonical_missing https://a.test/page b",
                         "title_too_long https://a.test/page ",
                         "title_too_long https://a.test/page/ ",
                         "title_too_long https://a.test/page2 ",
                     }));
}

TEST(Finding, SortIsStableAndKeepsDuplicates) {
    auto first = finding(IssueCode::titleTooLong, "u");
    first.detail = "first";
    auto second = first;
    second.detail = "second";
    auto sorted = Finding::sorted({second, first, second});
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].detail, "second");
    EXPECT_EQ(sorted[1].detail, "first");
    EXPECT_EQ(sorted[2].detail, "second");
}

// A decomposed e with acute accent sorts as its composed form, before "f".
TEST(Finding, SortComparesComposedForms) {
    auto decomposed = finding(IssueCode::titleTooLong, "https://a.test/e\u0301");
    auto composed = finding(IssueCode::titleTooLong, "https://a.test/\u00e9");
    auto plainF = finding(IssueCode::titleTooLong, "https://a.test/f");
    decomposed.detail = "decomposed";
    composed.detail = "composed";
    const auto sorted = Finding::sorted({decomposed, plainF, composed});
    EXPECT_EQ(sorted[0].url, "https://a.test/f");
    EXPECT_EQ(sorted[1].detail, "decomposed"); // equal keys keep their order
    EXPECT_EQ(sorted[2].detail, "composed");
}

TEST(Finding, JSONFormIsExact) {
    auto minimal = finding(IssueCode::titleMissing, "https://a.test/x");
    EXPECT_EQ(
        writeJSON(minimal.toJSON()),
        R"({"code":"title_missing","detail":"detail","severity":"critical","subject":"","url":"https://a.test/x"})");

    auto full = Finding::make(
        IssueCode::titleTooLong, "u", "s", "d", EvidenceSource::rawVsRendered,
        FindingEvidence{{EvidenceItem::make("title", "Title", EvidenceRole::observed,
                                            EvidenceOrigin::rawHTML, EvidenceValue::text("t"))}});
    EXPECT_EQ(
        writeJSON(full.toJSON()),
        R"({"code":"title_too_long","detail":"d","evidence":{"items":[{"key":"title","label":"Title","origin":"raw_html","role":"observed","type":"text","value":"t"}]},"severity":"info","source":"raw_vs_rendered","subject":"s","url":"u"})");
    EXPECT_EQ(decodeStoredJSON<Finding>(writeJSON(full.toJSON())), full);
}

TEST(Finding, ReadingJSON) {
    auto read = [](const char* text) { return decodeStoredJSON<Finding>(text); };
    const auto plain = read(
        R"({"code":"title_missing","severity":"critical","url":"u","subject":"","detail":"d"})");
    EXPECT_FALSE(plain.source);
    EXPECT_FALSE(plain.evidence);

    const auto nulls =
        read(R"({"code":"title_missing","severity":"critical","url":"u","subject":"","detail":"d",)"
             R"("source":null,"evidence":null,"extra":[1,2]})");
    EXPECT_FALSE(nulls.source);
    EXPECT_FALSE(nulls.evidence);

    // The stored severity is kept, even where the code would not allow it.
    EXPECT_EQ(read(R"({"code":"mixed_content","severity":"critical","url":"u","subject":"",)"
                   R"("detail":"d"})")
                  .severity,
              Severity::critical);

    const char* unreadable[] = {
        R"({"code":"title_missing","severity":"severe","url":"u","subject":"","detail":"d"})",
        R"({"code":"titleMissing","severity":"info","url":"u","subject":"","detail":"d"})",
        R"({"code":"title_missing","severity":"info","url":"u","detail":"d"})",
        R"({"code":"title_missing","severity":"info","url":1,"subject":"","detail":"d"})",
        R"({"code":"title_missing","severity":"info","url":"u","subject":"","detail":"d","source":"raw"})",
        R"({"code":"title_missing","severity":"info","url":"u","subject":"","detail":"d","evidence":{}})",
        R"({"code":"title_missing","severity":"info","url":"u","subject":"","detail":"d","evidence":{"items":{}}})",
    };
    for (const char* text : unreadable)
        EXPECT_THROW(read(text), DecodeError) << text;
}

TEST(Finding, CountsByCodeAndStartHere) {
    std::vector<Finding> findings{
        finding(IssueCode::h1Missing, "u1"),         finding(IssueCode::canonicalMultiple, "u2"),
        finding(IssueCode::h1Missing, "u3"),         finding(IssueCode::canonicalMultiple, "u4"),
        finding(IssueCode::canonicalMultiple, "u5"), finding(IssueCode::h1Missing, "u6"),
        finding(IssueCode::titleTooLong, "u7"),
    };
    EXPECT_EQ(Finding::countsByCode(findings),
              (std::map<IssueCode, std::int64_t>{{IssueCode::canonicalMultiple, 3},
                                                 {IssueCode::h1Missing, 3},
                                                 {IssueCode::titleTooLong, 1}}));
    // Equal counts: "canonical_multiple" sorts before "h1_missing".
    EXPECT_EQ(Finding::startHere(findings)->url, "u2");

    findings.push_back(finding(IssueCode::brokenInternalLink, "u9"));
    EXPECT_EQ(Finding::startHere(findings)->url, "u9");

    EXPECT_FALSE(Finding::startHere({finding(IssueCode::titleTooLong, "u")}));
    EXPECT_FALSE(Finding::startHere({finding(IssueCode::agentPreviewFetcherDisallowed, "u"),
                                     finding(IssueCode::agentAISearchDisallowed, "v")}));
    EXPECT_FALSE(Finding::startHere({}));
}

TEST(Finding, HashAgreesWithEqualityOverEveryField) {
    auto evidenceOf = [](std::string text, EvidenceRecord record) {
        return FindingEvidence{{
            EvidenceItem::make("title", "Title", EvidenceRole::observed, EvidenceOrigin::rawHTML,
                               EvidenceValue::text(std::move(text)), EvidenceUnit::characters),
            EvidenceItem::make("targets", "Targets", EvidenceRole::measured,
                               EvidenceOrigin::linkGraph, EvidenceValue::records({record})),
        }};
    };
    auto make = [](IssueCode code, Severity severity, std::string url, std::string subject,
                   std::string detail, std::optional<EvidenceSource> source,
                   std::optional<FindingEvidence> evidence) {
        return Finding::make(code, std::move(url), std::move(subject), std::move(detail), source,
                             std::move(evidence), severity);
    };
    EvidenceRecord record;
    record.emplace("url", EvidenceScalar::text("/a"));
    record.emplace("status", EvidenceScalar::integer(404));
    EvidenceRecord sameCellsOtherOrder;
    sameCellsOtherOrder.emplace("status", EvidenceScalar::integer(404));
    sameCellsOtherOrder.emplace("url", EvidenceScalar::text("/a"));
    EvidenceRecord otherCell = record;
    otherCell["status"] = EvidenceScalar::integer(410);

    const Finding base = make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img",
                              "detail", EvidenceSource::rawHTML, evidenceOf("Home", record));
    const Finding twin =
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "detail",
             EvidenceSource::rawHTML, evidenceOf("Home", sameCellsOtherOrder));
    ASSERT_EQ(base, twin);
    EXPECT_EQ(std::hash<Finding>{}(base), std::hash<Finding>{}(twin));

    const Finding variants[] = {
        make(IssueCode::sitemapInvalid, Severity::high, "https://a.test/", "img", "detail",
             EvidenceSource::rawHTML, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::warning, "https://a.test/", "img", "detail",
             EvidenceSource::rawHTML, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/b", "img", "detail",
             EvidenceSource::rawHTML, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "script", "detail",
             EvidenceSource::rawHTML, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "other detail",
             EvidenceSource::rawHTML, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "detail",
             EvidenceSource::renderedHTML, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "detail",
             std::nullopt, evidenceOf("Home", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "detail",
             EvidenceSource::rawHTML, std::nullopt),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "detail",
             EvidenceSource::rawHTML, evidenceOf("About", record)),
        make(IssueCode::mixedContent, Severity::high, "https://a.test/", "img", "detail",
             EvidenceSource::rawHTML, evidenceOf("Home", otherCell)),
    };
    std::unordered_set<Finding> distinct{base, twin};
    for (const auto& variant : variants) {
        EXPECT_NE(variant, base);
        EXPECT_NE(std::hash<Finding>{}(variant), std::hash<Finding>{}(base)) << variant.detail;
        distinct.insert(variant);
    }
    EXPECT_EQ(distinct.size(), std::size(variants) + 1);
}

} // namespace
} // namespace vantorel
