#include <Tests/VantorelCore/Findings/ReviewedIssueCatalog.h>
#include <VantorelCore/Findings/IssueEvidenceCatalog.h>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace vantorel {
namespace {

namespace Catalog = IssueEvidenceCatalog;

TEST(IssueEvidenceCatalog, TableHasOneSoundEntryPerCode) {
    const auto& table = Catalog::entries();
    ASSERT_EQ(table.size(), issueCodeCount);
    int recorded = 0, sufficient = 0, notApplicable = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].code, static_cast<IssueCode>(i));
        recorded += table[i].decision.isRecorded() ? 1 : 0;
        sufficient += std::holds_alternative<Catalog::AlreadySufficient>(table[i].decision.storage);
        notApplicable += std::holds_alternative<Catalog::NotApplicable>(table[i].decision.storage);
    }
    const auto reviewedAs = [](const char* kind) {
        return testing::reviewedCount(
            [kind](const Json& code) { return code.at("evidence").contains(kind); });
    };
    EXPECT_EQ(recorded, reviewedAs("recorded"));
    EXPECT_EQ(sufficient, reviewedAs("already_sufficient"));
    EXPECT_EQ(notApplicable, reviewedAs("not_applicable"));
    EXPECT_EQ(Catalog::problems(table), std::vector<std::string>{});
}

TEST(IssueEvidenceCatalog, Decisions) {
    EXPECT_TRUE(std::holds_alternative<Catalog::AlreadySufficient>(
        Catalog::decision(IssueCode::titleMissing).storage));
    EXPECT_EQ(Catalog::decision(IssueCode::canonicalMissing),
              (Catalog::Decision{Catalog::Recorded{{"ignored_canonicals"}}}));
    EXPECT_EQ(
        Catalog::decision(IssueCode::agentPageAISearchDisallowedAll).keys(),
        (std::vector<std::string>{"disallowed_agents", "googlebot_verdict", "disallowed_count",
                                  "agent_count", "robots_url", "agent_registry_date"}));
    EXPECT_FALSE(Catalog::decision(IssueCode::robotsTxtNoSitemap).hasKeys());
    const int withOptionalKeys = testing::reviewedCount(
        [](const Json& code) { return code.at("evidence_rules").contains("optional"); });
    EXPECT_EQ(Catalog::optionalKeys().size(), static_cast<std::size_t>(withOptionalKeys));
}

TEST(IssueEvidenceCatalog, ProblemsOfBrokenTables) {
    using Catalog::Decision;
    using Catalog::Entry;
    std::vector<std::string> everyCodeMissing;
    for (const IssueCode code : allCases<IssueCode>())
        everyCodeMissing.push_back(std::string(rawValue(code)) + ": no entry");
    EXPECT_EQ(Catalog::problems({}), everyCodeMissing);

    std::vector<Entry> table = Catalog::entries();
    table.insert(table.end(),
                 {
                     {IssueCode::titleTooLong, Decision{Catalog::Recorded{{"title"}}}},
                     {IssueCode::titleMissing,
                      Decision{Catalog::Recorded{{"title", "Title", "2x", "title"}}}},
                     {IssueCode::titleShort, Decision{Catalog::Recorded{}}},
                     {IssueCode::h1Missing, Decision{Catalog::AlreadySufficient{" \n "}}},
                     {IssueCode::h1Empty, Decision{Catalog::NotApplicable{""}}},
                 });
    EXPECT_EQ(Catalog::problems(table), (std::vector<std::string>{
                                            "title_too_long: more than one entry",
                                            "title_missing: more than one entry",
                                            "title_missing: repeats a key",
                                            "title_missing: key Title is not snake_case",
                                            "title_missing: key 2x is not snake_case",
                                            "title_short: more than one entry",
                                            "title_short: recorded without keys",
                                            "h1_missing: more than one entry",
                                            "h1_missing: no rationale",
                                            "h1_empty: more than one entry",
                                            "h1_empty: no rationale",
                                        }));
}

FindingEvidence evidenceWithKeys(const std::vector<std::string>& keys) {
    FindingEvidence evidence;
    for (const auto& key : keys)
        evidence.items.push_back(EvidenceItem::make(
            key, key, EvidenceRole::observed, EvidenceOrigin::url, EvidenceValue::integer(1)));
    return evidence;
}

TEST(IssueEvidenceCatalog, EvidenceMatching) {
    using Keys = std::vector<std::string>;
    struct Case {
        IssueCode code;
        std::optional<Keys> keys; // nullopt: no evidence
        bool expected;
    };
    const Case cases[] = {
        {IssueCode::httpClientError, Keys{"status_code", "final_url", "redirect_chain"}, true},
        {IssueCode::httpClientError, Keys{"status_code", "redirect_chain", "final_url"}, false},
        {IssueCode::httpClientError, Keys{"status_code", "final_url", "redirect_chain", "unlisted"},
         false},
        {IssueCode::httpClientError, Keys{"status_code", "final_url"}, false},
        {IssueCode::httpClientError,
         Keys{"status_code", "status_code", "final_url", "redirect_chain"}, false},
        {IssueCode::httpClientError, std::nullopt, false},
        {IssueCode::jsRenderFailed, Keys{"render_error"}, true},
        {IssueCode::jsRenderFailed, Keys{"rendered_text_length", "raw_text_length"}, true},
        {IssueCode::jsRenderFailed, Keys{"render_error", "rendered_text_length", "raw_text_length"},
         false},
        {IssueCode::jsRenderFailed, Keys{"rendered_text_length"}, false},
        {IssueCode::brokenInternalLink, Keys{"link_target", "target_status_code"}, true},
        {IssueCode::brokenInternalLink, Keys{"link_target", "target_fetch_error", "anchor_texts"},
         true},
        {IssueCode::brokenInternalLink, Keys{"link_target"}, false},
        {IssueCode::brokenInternalLink,
         Keys{"link_target", "target_status_code", "target_fetch_error"}, false},
        {IssueCode::agentCloudflareManagedRobots, Keys{"end_line"}, true},
        {IssueCode::agentCloudflareManagedRobots, Keys{}, false},
        {IssueCode::canonicalMissing, std::nullopt, true},
        {IssueCode::canonicalMissing, Keys{"ignored_canonicals"}, true},
        {IssueCode::titleTooLong, std::nullopt, false},
        {IssueCode::titleMissing, std::nullopt, true},
        {IssueCode::titleMissing, Keys{"title"}, false},
    };
    for (const auto& c : cases) {
        std::optional<FindingEvidence> evidence;
        if (c.keys)
            evidence = evidenceWithKeys(*c.keys);
        EXPECT_EQ(Catalog::evidenceMatches(evidence, c.code), c.expected)
            << rawValue(c.code) << " with " << (c.keys ? c.keys->size() : 0) << " keys";
    }
}

TEST(IssueEvidenceCatalog, DecisionsAndEntriesHashByCaseAndPayload) {
    using Catalog::Decision;
    const Decision decisions[] = {
        {Catalog::Recorded{{"title", "title_length"}}},
        {Catalog::Recorded{{"title_length", "title"}}},
        {Catalog::Recorded{{"title"}}},
        {Catalog::AlreadySufficient{"The subject says it all."}},
        {Catalog::NotApplicable{"The subject says it all."}},
    };
    std::unordered_set<Decision> distinct;
    for (const auto& decision : decisions) {
        const Decision copy = decision;
        EXPECT_EQ(std::hash<Decision>{}(copy), std::hash<Decision>{}(decision));
        distinct.insert(decision);
        distinct.insert(copy);
    }
    EXPECT_EQ(distinct.size(), std::size(decisions));
    for (std::size_t i = 1; i < std::size(decisions); ++i)
        EXPECT_NE(std::hash<Decision>{}(decisions[i]), std::hash<Decision>{}(decisions[i - 1]))
            << i;

    const auto& table = Catalog::entries();
    const std::unordered_set<Catalog::Entry> entries(table.begin(), table.end());
    EXPECT_EQ(entries.size(), table.size());
    EXPECT_TRUE(entries.contains(table.front()));
}

} // namespace
} // namespace vantorel
