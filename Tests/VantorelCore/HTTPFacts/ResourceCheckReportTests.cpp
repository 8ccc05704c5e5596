#include <VantorelCore/HTTPFacts/ResourceCheckReport.h>
#include <VantorelCore/HTTPFacts/ResourceIssueCodes.h>
#include <VantorelCore/HTTPFacts/ResourceOrigin.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>
#include <limits>

namespace vantorel {
namespace {

using Outcome = ResourceCheckOutcome;
using Kind = ResourceReference::Kind;
using Group = ResourceCheckOutcomeGroup;

ResourceCheck record(std::string url, Outcome outcome,
                     ResourceSize size = ResourceSize::notRequested,
                     std::optional<std::int64_t> countedBytes = std::nullopt) {
    ResourceCheck check;
    check.url = std::move(url);
    check.kinds = {Kind::image};
    check.outcome = outcome;
    check.size = size;
    check.countedBytes = countedBytes;
    return check;
}

ResourceCheckReport report(std::map<std::string, std::int64_t> counts, std::int64_t eligible,
                           std::int64_t requests, std::int64_t bytes) {
    ResourceCheckReport result;
    result.outcomeCounts = std::move(counts);
    result.eligibleCount = eligible;
    result.requestsUsed = requests;
    result.countedBytes = bytes;
    return result;
}

TEST(ResourceCheckReport, Summaries) {
    struct Case {
        ResourceCheckReport report;
        std::string_view expected;
    };
    auto off = report({{"ok", 5}}, 37, 9, 9);
    off.limits.enabled = false;
    auto capped = report({{"ok", 2}}, 2, 2, 10);
    capped.inventoryCapped = true;
    const Case cases[] = {
        {report({{"ok", 120},
                 {"timeout", 3},
                 {"skipped_request_budget", 7},
                 {"skipped_cross_origin", 20}},
                150, 130, 45'000),
         "120 of 150 resources checked, 3 without a response, 27 not checked (20 "
         "skipped_cross_origin, 7 skipped_request_budget); 130 requests, 45000 bytes counted."},
        {off, "Resource checks off: 37 resources not checked."},
        {report({{"ok", 4}, {"http_error", 1}}, 5, 5, 1'234'567),
         "5 of 5 resources checked; 5 requests, 1234567 bytes counted."},
        // Zero counts and keys that are no outcome stay out; the breakdown
        // follows the outcome order, not the counts.
        {report({{"skipped_disabled", 9},
                 {"skipped_robots", 1},
                 {"skipped_cross_origin", 0},
                 {"skipped_page_limit", 2},
                 {"not_an_outcome", 50},
                 {"Skipped_robots", 4}},
                12, 0, 0),
         "0 of 12 resources checked, 12 not checked (1 skipped_robots, 2 skipped_page_limit, 9 "
         "skipped_disabled); 0 requests, 0 bytes counted."},
        {capped, "2 of 2 resources checked; 2 requests, 10 bytes counted; a page's resource list "
                 "was capped."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.report.summary(), c.expected);
}

TEST(ResourceCheckReport, GroupCountsSaturate) {
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto huge =
        report({{"ok", max}, {"http_error", max}, {"timeout", -5}, {"bogus", 1}}, 0, 0, 0);
    EXPECT_EQ(huge.count(Group::checked), max);
    EXPECT_EQ(huge.count(Group::failed), -5);
    EXPECT_EQ(huge.count(Group::notChecked), 0);
    const auto low =
        report({{"timeout", std::numeric_limits<std::int64_t>::min()}, {"dns_error", -1}}, 0, 0, 0);
    EXPECT_EQ(low.count(Group::failed), std::numeric_limits<std::int64_t>::min());
}

TEST(ResourceCheckReport, ReplacingResultsWithRechecks) {
    ResourceCheckReport stored = report({{"ok", 1}}, 3, 3, 3);
    stored.results = {record("https://a.example/x.png", Outcome::ok, ResourceSize::exact, 1234),
                      record("https://a.example/y.png", Outcome::httpError),
                      record("https://a.example/x.png", Outcome::timeout)};

    auto declaredOK = record("https://a.example/x.png", Outcome::ok, ResourceSize::declared, 10);
    auto redirectedOK = declaredOK;
    redirectedOK.redirects = std::vector{
        RedirectHop{"https://a.example/x.png", 301, "https://a.example/x2.png", std::nullopt}};

    struct Case {
        const char* name;
        std::vector<ResourceCheck> rechecks;
        std::vector<ResourceCheck> expected;
    };
    auto expectedWith = [&](std::size_t index, ResourceCheck replacement) {
        auto results = stored.results;
        results[index] = std::move(replacement);
        return results;
    };
    auto keptSize = declaredOK;
    keptSize.size = ResourceSize::exact;
    keptSize.countedBytes = 1234;
    const Case cases[] = {
        {"timed-out re-check",
         {record("https://a.example/y.png", Outcome::timeout)},
         stored.results},
        {"URL not among the results",
         {record("https://a.example/z.png", Outcome::ok)},
         stored.results},
        {"ok without redirects keeps the measured size", {declaredOK}, expectedWith(0, keptSize)},
        {"ok with a redirect brings its own size", {redirectedOK}, expectedWith(0, redirectedOK)},
        {"access-limited re-check replaces",
         {record("https://a.example/y.png", Outcome::accessLimited)},
         expectedWith(1, record("https://a.example/y.png", Outcome::accessLimited))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto replaced = stored.replacingResults(c.rechecks);
        EXPECT_EQ(replaced.results, c.expected);
        EXPECT_EQ(replaced.outcomeCounts, stored.outcomeCounts);
        EXPECT_EQ(replaced.requestsUsed, stored.requestsUsed);
    }
    // An ok re-check of an unmeasured record keeps its own size.
    ResourceCheckReport unmeasured = stored;
    unmeasured.results[0].size = ResourceSize::declared;
    EXPECT_EQ(unmeasured.replacingResults({declaredOK}).results[0], declaredOK);
}

TEST(ResourceCheckReport, ResultLookupTakesTheFirst) {
    ResourceCheckReport stored;
    stored.results = {record("u", Outcome::ok), record("u", Outcome::timeout)};
    ASSERT_NE(stored.result("u"), nullptr);
    EXPECT_EQ(stored.result("u")->outcome, Outcome::ok);
    EXPECT_EQ(stored.result("v"), nullptr);
}

TEST(ResourceCheckReport, KeptRecords) {
    std::vector<ResourceCheck> records;
    records.push_back(record("ok", Outcome::ok));
    records.push_back(record("failed", Outcome::dnsError));
    auto skippedWithStatus = record("skipped-with-status", Outcome::skippedTimeBudget);
    skippedWithStatus.statusCode = 200;
    records.push_back(skippedWithStatus);
    for (int i = 0; i < 1003; ++i)
        records.push_back(record("skipped-" + std::to_string(i), Outcome::skippedCrossOrigin));

    const auto kept = ResourceCheckReport::keptRecords(records);
    EXPECT_EQ(kept.results.size(), 3u + 1000u);
    EXPECT_EQ(kept.skippedRecordsOmitted, 3);
    EXPECT_EQ(kept.results.back().url, "skipped-999");
    EXPECT_EQ(kept.outcomeCounts,
              (std::map<std::string, std::int64_t>{{"ok", 1},
                                                   {"dns_error", 1},
                                                   {"skipped_time_budget", 1},
                                                   {"skipped_cross_origin", 1003}}));
}

TEST(ResourceCheckReport, StoredForm) {
    ResourceCheck full =
        record("https://a.example/s.css", Outcome::ok, ResourceSize::lowerBound, 99);
    full.kinds = {Kind::script, Kind::stylesheet};
    full.statusCode = 200;
    full.redirects = std::vector{
        RedirectHop{"http://a.example/s.css", 301, "https://a.example/s.css", std::nullopt}};
    full.finalURL = "https://a.example/s.css";
    full.redirectStop = RedirectStop{RedirectStop::Reason::hopLimit, 10, std::nullopt};
    full.mediaType = "text/css";
    full.nosniff = true;
    full.contentLength = 2048;
    full.contentEncoding = "gzip";
    full.rateLimitRetries = 1;
    full.transportFailure = TransportFailure::connectionLost;

    ResourceCheckReport stored = report({{"ok", 1}, {"unknown_key", 2}}, 1, 1, 99);
    stored.results = {full, record("https://b.example/i.png", Outcome::skippedCrossOrigin)};
    stored.complete = true;
    stored.skippedRecordsOmitted = 4;
    const auto text = writeJSON(json::encode(stored), {.escapeSlashes = true});
    EXPECT_EQ(decodeStoredJSON<ResourceCheckReport>(text), stored);

    EXPECT_EQ(
        writeJSON(json::encode(record("u", Outcome::skippedDisabled))),
        R"({"kinds":["image"],"outcome":"skipped_disabled","size":"size_not_requested","url":"u"})");

    const Json completeRecord = json::encode(full);
    for (const char* key : {"url", "kinds", "outcome", "size"}) {
        Json missing = completeRecord;
        missing.erase(key);
        EXPECT_THROW(json::decode<ResourceCheck>(missing), DecodeError) << key;
    }
    for (const auto& [key, bad] : std::vector<std::pair<std::string, Json>>{
             {"kinds", Json::array({"font"})},
             {"outcome", "broken"},
             {"size", "exact"},
             {"transportFailure", "dns-error"},
             {"redirectStop", {{"reason", "too_many"}}},
             {"nosniff", "true"},
             {"statusCode", 200.5},
         }) {
        Json wrong = completeRecord;
        wrong[key] = bad;
        EXPECT_THROW(json::decode<ResourceCheck>(wrong), DecodeError) << key;
    }

    const Json completeReport = json::encode(stored);
    for (const auto& [key, value] : completeReport.items()) {
        Json missing = completeReport;
        missing.erase(key);
        EXPECT_THROW(json::decode<ResourceCheckReport>(missing), DecodeError) << key;
    }
    Json badCount = completeReport;
    badCount["outcomeCounts"]["ok"] = "1";
    EXPECT_THROW(json::decode<ResourceCheckReport>(badCount), DecodeError);
}

TEST(ResourceOrigin, Keys) {
    EXPECT_EQ(ResourceOrigin::key("HTTP://Example.org/a.png"), "http://example.org:80");
    EXPECT_EQ(ResourceOrigin::key("https://example.org:8443/x.js"), "https://example.org:8443");
    EXPECT_EQ(ResourceOrigin::key("https://example.org:443/"), "https://example.org:443");
    EXPECT_EQ(ResourceOrigin::key("ftp://example.org/x"), std::nullopt);
    EXPECT_EQ(ResourceOrigin::key("data:image/png;base64,AAAA"), std::nullopt);
    EXPECT_EQ(ResourceOrigin::key("http:///x"), std::nullopt);
    EXPECT_EQ(ResourceOrigin::key("not a url"), std::nullopt);
}

TEST(ResourceIssueCodes, KindsOfTheThirteenCodes) {
    EXPECT_EQ(resourceKind(IssueCode::stylesheetLarge),
              (ResourceIssueKind{Kind::stylesheet, false}));
    EXPECT_EQ(resourceKind(IssueCode::pageHasRedirectedStylesheet),
              (ResourceIssueKind{Kind::stylesheet, true}));
    EXPECT_EQ(resourceKind(IssueCode::imageBroken), (ResourceIssueKind{Kind::image, false}));
    EXPECT_EQ(resourceKind(IssueCode::pageHasBrokenScript),
              (ResourceIssueKind{Kind::script, true}));
    EXPECT_EQ(resourceKind(IssueCode::titleMissing), std::nullopt);
    int withKind = 0;
    for (const auto code : allCases<IssueCode>())
        withKind += resourceKind(code) ? 1 : 0;
    EXPECT_EQ(withKind, 13);
    EXPECT_EQ(issueCodes(Kind::script),
              (ResourceIssueCodes{IssueCode::scriptBroken, IssueCode::pageHasBrokenScript,
                                  IssueCode::scriptRedirects, IssueCode::pageHasRedirectedScript}));
}

} // namespace
} // namespace vantorel
