/*
 * Checks the JSON for a scan's resource checks at three levels: the whole phase, its limits and
 * one checked resource. The helpers check and report build the inputs. The phase test composes its
 * expected value from the other two exports, so it covers how they are put together, while their
 * own tests pin the exact fields. Counts, summary sentence, rounding of durations and null
 * handling are compared with literal values.
 */
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelStore/Export/ResourceCheckExport.h>
#include <VantorelStore/Export/ResourceChecksExport.h>
#include <VantorelStore/Export/ResourceLimitsExport.h>

#include <cmath>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;

// Sets only URL, kind and outcome, so the other fields keep their defaults and show how unset
// values are exported.
ResourceCheck check(std::string url, ResourceCheckOutcome outcome) {
    ResourceCheck result;
    result.url = std::move(url);
    result.kinds = {ResourceReference::Kind::image};
    result.outcome = outcome;
    return result;
}

// The counts are chosen to add up: 12 ok, 1 timeout and 3 skipped_robots make the 16 eligible.
// "from_later" is a name outside these groups, there to show that such a count is passed on.
ResourceCheckReport report() {
    ResourceCheckReport report;
    report.requestsUsed = 14;
    report.countedBytes = 52000;
    report.referencesFound = 30;
    report.eligibleCount = 16;
    report.outcomeCounts = {{"ok", 12}, {"timeout", 1}, {"skipped_robots", 3}, {"from_later", 9}};
    report.inventoryCapped = true;
    report.skippedRecordsOmitted = 2;
    // Five results against 12 ok outcomes, so the totals have to come from outcomeCounts and not
    // from the length of this list.
    for (int i = 0; i < 5; ++i)
        report.results.push_back(
            check("https://a.example/" + std::to_string(i) + ".png", ResourceCheckOutcome::ok));
    return report;
}

TEST(ResourceChecksExport, CountsSummaryAndResults) {
    // The 2 limits the list to the first two of the five results.
    const ResourceChecksExport view{report(), true, 2};
    const Json json = view.toJSON();
    // checked, failed and not_checked sum to 16. The 9 of "from_later" stay visible in
    // outcome_counts but are added to none of the three, nor to the summary sentence.
    Json expected = jsonOf(R"({"rule": "vantorel-resource-checks-1", "enabled": true,
        "complete": false, "inventory_capped": true, "requests_used": 14,
        "counted_bytes": 52000, "references_found": 30, "eligible": 16, "checked": 12,
        "failed": 1, "not_checked": 3,
        "outcome_counts": {"ok": 12, "timeout": 1, "skipped_robots": 3, "from_later": 9},
        "skipped_results_omitted": 2,
        "summary": "12 of 16 resources checked, 1 without a response, 3 not checked (3 skipped_robots); 14 requests, 52000 bytes counted; a page's resource list was capped."})");
    expected["limits"] = ResourceLimitsExport{ResourceCheckLimits{}}.toJSON();
    expected["results"] = {ResourceCheckExport{report().results[0]}.toJSON(),
                           ResourceCheckExport{report().results[1]}.toJSON()};
    EXPECT_EQ(json, expected);

    // The scan summary leaves the results out, not as null.
    auto facts = CrawlFacts{};
    // Facts without a resource check report give no export at all, rather than one full of zeros.
    EXPECT_FALSE(ResourceChecksExport::make(facts, true));
    facts.resourceChecks = report();
    const Json summary = ResourceChecksExport::make(facts, false)->toJSON();
    EXPECT_FALSE(summary.contains("results"));
    EXPECT_FALSE(summary.contains("skipped_results_omitted"));
    // Once these two keys are gone the summary must equal the full export, so counts, limits and
    // sentence do not depend on whether results are listed.
    expected.erase("results");
    expected.erase("skipped_results_omitted");
    EXPECT_EQ(summary, expected);
    // No limit is passed here, and all five results are listed.
    EXPECT_EQ(ResourceChecksExport::make(facts, true)->toJSON()["results"].size(), 5u);
}

TEST(ResourceChecksExport, PhaseSwitchedOff) {
    ResourceCheckReport off;
    // The top-level enabled is read from the limits, so this one flag changes both places in the
    // JSON.
    off.limits.enabled = false;
    off.eligibleCount = 7;
    off.outcomeCounts = {{"skipped_disabled", 7}};
    const Json json = ResourceChecksExport{off, false, std::nullopt}.toJSON();
    EXPECT_EQ(json["enabled"], false);
    EXPECT_EQ(json["limits"]["enabled"], false);
    EXPECT_EQ(json["not_checked"], 7);
    // A phase that is switched off has its own sentence instead of the usual list of counts.
    EXPECT_EQ(json["summary"], "Resource checks off: 7 resources not checked.");
}

TEST(ResourceLimitsExport, DurationsInWholeSeconds) {
    // Pins the default limits: changing a default in ResourceCheckLimits fails this test.
    EXPECT_EQ(ResourceLimitsExport{ResourceCheckLimits{}}.toJSON(),
              jsonOf(R"({"enabled": true, "max_requests": 1000, "max_candidates_per_page": 200,
                         "max_body_bytes_per_resource": 2097152, "max_counted_bytes": 52428800,
                         "max_redirects": 10, "idle_timeout_seconds": 10,
                         "request_deadline_seconds": 20, "phase_time_limit_seconds": 300,
                         "concurrency": 4, "origin_failure_limit": 5,
                         "stylesheet_large_threshold_bytes": 2000000})"));
    struct Case {
        double seconds;
        std::int64_t written;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, while 2.4 gives 2. In C++,
    // converting a double to an integer that cannot hold it is undefined, so 1e300 has to be
    // clamped to the largest int64 and NaN mapped to 0 before the cast.
    for (const Case& c : {
             Case{7.5, 8},
             Case{2.4, 2},
             Case{2.5, 3},
             Case{-2.5, -3},
             Case{1e300, std::numeric_limits<std::int64_t>::max()},
             Case{std::nan(""), 0},
         }) {
        SCOPED_TRACE(c.seconds);
        ResourceCheckLimits limits;
        limits.requestDeadline = c.seconds;
        EXPECT_EQ(ResourceLimitsExport{limits}.toJSON()["request_deadline_seconds"], c.written);
    }
}

TEST(ResourceCheckExport, OneCheck) {
    // Unset fields are written as null instead of being left out, so each key is present. Two
    // differ: redirects is an empty array, and size says in words that no size was requested.
    EXPECT_EQ(
        ResourceCheckExport{check("https://a.example/x.png", ResourceCheckOutcome::skippedRobots)}
            .toJSON(),
        jsonOf(R"({"url": "https://a.example/x.png", "kinds": ["image"],
                         "outcome": "skipped_robots", "outcome_group": "not_checked",
                         "status_code": null, "redirects": [], "final_url": null,
                         "redirect_stop": null, "media_type": null, "nosniff": null,
                         "content_length": null, "content_encoding": null,
                         "counted_bytes": null, "size": "size_not_requested",
                         "rate_limit_retries": null, "transport_failure": null})"));

    ResourceCheck stopped = check("https://a.example/s.css", ResourceCheckOutcome::stoppedHopLimit);
    stopped.kinds = {ResourceReference::Kind::image, ResourceReference::Kind::stylesheet};
    stopped.statusCode = 301;
    // Unlike in the page's redirect export, nothing is derived for these hops: the second target
    // stays null, and target_length is null even for the hop that has a target.
    stopped.redirects =
        std::vector{RedirectHop{.url = "https://a.example/s.css",
                                .statusCode = 301,
                                .target = "https://a.example/t.css"},
                    RedirectHop{.url = "https://a.example/t.css", .statusCode = 302}};
    stopped.redirectStop = RedirectStop{.reason = RedirectStop::Reason::hopLimit, .limit = 2};
    stopped.transportFailure = TransportFailure::timeout;
    const Json json = ResourceCheckExport{stopped}.toJSON();
    EXPECT_EQ(json["kinds"], jsonOf(R"(["image", "stylesheet"])"));
    // Stopping at the hop limit still counts as checked, even with a transport failure set on the
    // same check.
    EXPECT_EQ(json["outcome_group"], "checked");
    // Only the reason is written, as a plain string.
    EXPECT_EQ(json["redirect_stop"], "hop_limit");
    EXPECT_EQ(json["transport_failure"], "timeout");
    EXPECT_EQ(json["redirects"], jsonOf(R"([{"url": "https://a.example/s.css", "status_code": 301,
                          "target": "https://a.example/t.css", "target_length": null},
                         {"url": "https://a.example/t.css", "status_code": 302,
                          "target": null, "target_length": null}])"));
}

} // namespace
} // namespace vantorel
