/*
 * Checks how a scan's findings are tallied and how the two tally types are stored as JSON.
 * Findings go through ScanSummary::make, which fills four severity counts and a map of counts by
 * code. The search and agent-readiness views are then worked out from that map alone, so the agent
 * side has to take its severities from the defaults of the codes. The remaining tests cover the
 * test for a scan that loaded no page, sums at the integer limit, and which JSON keys may be
 * absent.
 */
#include <VantorelCore/Comparison/AgentReadinessCounts.h>
#include <VantorelCore/Comparison/ScanSummary.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

Finding finding(IssueCode code, std::string url, Severity severity) {
    // No severity is passed to make here, so the one a case asks for has to be written over the
    // result afterwards.
    Finding result = Finding::make(code, std::move(url), "", "detail");
    // As read back from storage: the stored severity stands, whatever the default.
    result.severity = severity;
    return result;
}

// In the mixed case six findings go in but the severity counts add up to five: 2 critical, 1 high,
// 1 warning and 1 info. The sixth is an agent-readiness warning, so it shows up in countsByCode
// while warning stays at 1 for the missing h1.
TEST(ScanSummary, CountsSeveritiesWithoutAgentReadinessAndEveryCode) {
    const struct {
        const char* name;
        std::vector<Finding> findings;
        ScanSummary expected;
    } cases[] = {
        {"empty", {}, {.pagesAnalyzed = 12}},
        {"mixed",
         {
             finding(IssueCode::titleMissing, "https://a.test/1", Severity::critical),
             // Two entries with one identity key both count.
             finding(IssueCode::titleMissing, "https://a.test/1", Severity::critical),
             finding(IssueCode::sitemapInvalid, "https://a.test/s.xml", Severity::high),
             // Counted under its own severity, not the code's default (critical).
             finding(IssueCode::httpClientError, "https://a.test/2", Severity::info),
             finding(IssueCode::h1Missing, "https://a.test/3", Severity::warning),
             finding(IssueCode::agentAISearchDisallowed, "https://a.test/robots.txt",
                     Severity::warning),
         },
         {.pagesAnalyzed = 12,
          .critical = 2,
          .high = 1,
          .warning = 1,
          .info = 1,
          .countsByCode = {{"title_missing", 2},
                           {"sitemap_invalid", 1},
                           {"http_client_error", 1},
                           {"h1_missing", 1},
                           {"agent_ai_search_disallowed", 1}}}},
        {"only agent readiness",
         {finding(IssueCode::agentLlmsTxtFound, "https://a.test/llms.txt", Severity::info),
          finding(IssueCode::agentAISearchDisallowed, "https://a.test/robots.txt",
                  Severity::warning)},
         {.pagesAnalyzed = 12,
          .countsByCode = {{"agent_llms_txt_found", 1}, {"agent_ai_search_disallowed", 1}}}},
    };
    for (const auto& [name, findings, expected] : cases) {
        SCOPED_TRACE(name);
        const auto summary = ScanSummary::make(12, findings);
        EXPECT_EQ(summary, expected);
        // The total is the sum of the four severities, not of countsByCode. For the mixed case
        // that is 5, although the map adds up to 6.
        EXPECT_EQ(summary.totalFindings(),
                  expected.critical + expected.high + expected.warning + expected.info);
    }
}

TEST(ScanSummary, SplitsCountsByCodeIntoSearchAndAgentReadiness) {
    // The severity fields stay at zero on purpose of the check: both views below must work from
    // countsByCode without them.
    ScanSummary summary;
    summary.countsByCode = {
        {"title_missing", 3},
        {"agent_ai_search_disallowed", 2}, // default warning
        {"agent_llms_txt_found", 1},       // default info
        {"agent_page_ai_search_disallowed_all", 4},
        {"no_such_code", 5}, // an unknown key is no agent-readiness code
    };
    // The two views divide the map between them with no overlap. Here 3 + 5 findings go to the
    // search side and 2 + 1 + 4 to agent readiness, which makes the 15 that were put in.
    EXPECT_EQ(summary.seoCountsByCode(),
              (std::map<std::string, std::int64_t>{{"no_such_code", 5}, {"title_missing", 3}}));
    // Warning is 6 because two codes share that default severity, 2 + 4. Info is 1, and critical
    // and high keep their zero.
    const AgentReadinessCounts expected{.warning = 6,
                                        .info = 1,
                                        .byCode = {{"agent_ai_search_disallowed", 2},
                                                   {"agent_llms_txt_found", 1},
                                                   {"agent_page_ai_search_disallowed_all", 4}}};
    EXPECT_EQ(summary.agentReadinessCounts(), expected);
    // The summary's method and the direct call on the same map must agree, so a caller holding
    // just the map gets the same counts.
    EXPECT_EQ(AgentReadinessCounts::make(summary.countsByCode), expected);
    EXPECT_EQ(expected.total(), 7);

    // Only agent-readiness findings: nothing left for the search counts.
    const auto agentOnly = ScanSummary::make(
        1, {finding(IssueCode::agentLlmsTxtFound, "https://a.test/llms.txt", Severity::info)});
    EXPECT_TRUE(agentOnly.seoCountsByCode().empty());
    EXPECT_EQ(agentOnly.agentReadinessCounts().info, 1);
}

TEST(ScanSummary, ReachedNoPageWhenEveryAnalysedPageFailedToLoad) {
    // One fetchFailed finding stands for one page that didn't load, which is what the page count
    // is held against.
    const auto failed = [](const std::string& url) {
        return Finding::make(IssueCode::fetchFailed, url, "", "Connection refused.");
    };
    // This site-wide finding isn't a page failure. It sits beside the failed page in one case to
    // show that the answer holds with other codes in the list.
    const auto network = Finding::make(IssueCode::siteNetworkErrors, "https://a.test/", "", "");
    const struct {
        const char* name;
        std::int64_t pages;
        std::vector<Finding> findings;
        bool reachedNoPage;
    } cases[] = {
        {"no page analysed", 0, {network}, true},
        {"the only page failed", 1, {failed("https://a.test/"), network}, true},
        {"one of two pages failed", 2, {failed("https://a.test/")}, false},
        {"pages without findings", 2, {}, false},
    };
    // With 2 pages and 1 failure one page did load, so the result is false. With 0 pages it is
    // true even though no fetchFailed finding exists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanSummary::make(c.pages, c.findings).reachedNoPage(), c.reachedNoPage);
    }
}

// Signed overflow is undefined behaviour in C++, so sums of stored counts have to stop at the
// largest value instead of wrapping to a negative one.
TEST(ScanSummary, StoredCountsSaturateInsteadOfOverflowing) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // Adding high to critical already passes the limit, and the later terms must leave the clamped
    // sum where it is.
    const ScanSummary summary{.critical = max, .high = 1, .warning = max, .info = 1};
    EXPECT_EQ(summary.totalFindings(), max);
    // The first key alone brings info to the limit. The one extra finding under the second key may
    // wrap neither the severity count nor the total.
    const auto counts =
        AgentReadinessCounts::make({{"agent_llms_txt_found", max}, {"agent_ai_catalog_found", 1}});
    EXPECT_EQ(counts.info, max);
    EXPECT_EQ(counts.total(), max);
}

TEST(ScanSummary, JSONFormReadsHighAsZeroWhenAbsentAndNeedsEveryOtherKey) {
    const ScanSummary summary{.pagesAnalyzed = 40,
                              .critical = 1,
                              .high = 2,
                              .warning = 3,
                              .info = 4,
                              .countsByCode = {{"title_missing", 1}}};
    // Six distinct values are used, apart from the map entry, so two fields swapped in writing or
    // reading would show.
    const Json json = summary.toJSON();
    EXPECT_EQ(json, Json::parse(R"({"pagesAnalyzed":40,"critical":1,"high":2,"warning":3,
                                    "info":4,"countsByCode":{"title_missing":1}})"));
    EXPECT_EQ(ScanSummary::fromJSON(json), summary);

    Json withoutHigh = json;
    withoutHigh.erase("high");
    withoutHigh["unknown"] = true; // other keys are ignored
    ScanSummary expected = summary;
    expected.high = 0;
    EXPECT_EQ(ScanSummary::fromJSON(withoutHigh), expected);

    for (const char* key : {"pagesAnalyzed", "critical", "warning", "info", "countsByCode"}) {
        SCOPED_TRACE(key);
        // A fresh copy is taken in each round, so exactly one key is missing and the error can be
        // tied to it.
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(ScanSummary::fromJSON(missing), DecodeError);
    }
    // Leniency about "high" covers its absence, not its type: a fraction is refused rather than
    // cut to 2 or read as zero.
    Json wrongType = json;
    wrongType["high"] = 2.5;
    EXPECT_THROW(ScanSummary::fromJSON(wrongType), DecodeError);
}

// Unlike the scan summary, this form has no optional count: "high" is required too. Counts that
// are zero, such as critical and info here, must therefore still be written out.
TEST(AgentReadinessCounts, JSONFormNeedsEveryKey) {
    const AgentReadinessCounts counts{
        .high = 1, .warning = 2, .byCode = {{"agent_ai_search_disallowed", 2}}};
    const Json json = counts.toJSON();
    EXPECT_EQ(json, Json::parse(R"({"critical":0,"high":1,"warning":2,"info":0,
                                    "byCode":{"agent_ai_search_disallowed":2}})"));
    EXPECT_EQ(AgentReadinessCounts::fromJSON(json), counts);
    for (const char* key : {"critical", "high", "warning", "info", "byCode"}) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(AgentReadinessCounts::fromJSON(missing), DecodeError);
    }
}

} // namespace
} // namespace vantorel
