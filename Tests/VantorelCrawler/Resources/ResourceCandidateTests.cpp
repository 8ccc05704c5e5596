#include <VantorelCrawler/Resources/ResourceBodySize.h>
#include <VantorelCrawler/Resources/ResourceCandidate.h>
#include <VantorelCrawler/Resources/ResourceCheckReportAssembly.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Kind = ResourceReference::Kind;
using Outcome = ResourceCheckOutcome;
using Page = ResourceCheckCoverage::Page;

const URL start = *URL::parse("https://a.example/");

ResourceReference reference(std::string url, Kind kind) {
    ResourceReference result;
    result.url = std::move(url);
    result.kind = kind;
    result.element = kind == Kind::stylesheet ? "link" : kind == Kind::script ? "script" : "img";
    result.attribute = kind == Kind::stylesheet ? "href" : "src";
    return result;
}

Page page(std::string url, std::vector<ResourceReference> references) {
    return {url, url, 200, "text/html", std::move(references), std::nullopt};
}

ResourceCheckLimits perPage(std::int64_t maxCandidates) {
    ResourceCheckLimits limits;
    limits.maxCandidatesPerPage = maxCandidates;
    return limits;
}

std::vector<std::string> candidateURLs(const ResourceInventory& inventory) {
    std::vector<std::string> urls;
    for (const auto& candidate : inventory.candidates)
        urls.push_back(candidate.url);
    return urls;
}

TEST(ResourceCandidateGathering, NoEligiblePagesGivesAnEmptyCompleteReport) {
    auto failed =
        page("https://a.example/gone", {reference("https://a.example/x.css", Kind::stylesheet)});
    failed.statusCode = 404;
    const auto inventory =
        ResourceCandidate::gather(std::vector<Page>{failed, page("https://a.example/", {})}, start,
                                  CrawlScope::host, perPage(200));
    EXPECT_EQ(inventory, ResourceInventory{});

    const auto report = makeResourceCheckReport(ResourceCheckLimits{}, inventory, {}, {}, 0, 0);
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(report.outcomeCounts.empty());
    EXPECT_EQ(report.eligibleCount, 0);
}

TEST(ResourceCandidateGathering, RankThenFirstPositionWithinAPage) {
    const auto inventory = ResourceCandidate::gather(
        std::vector<Page>{
            page("https://a.example/", {reference("https://a.example/a.png", Kind::image),
                                        reference("https://a.example/s.css", Kind::stylesheet),
                                        reference("https://a.example/s.css", Kind::stylesheet),
                                        reference("https://a.example/b.js", Kind::script),
                                        reference("https://a.example/c.png", Kind::image)})},
        start, CrawlScope::host, perPage(200));
    EXPECT_EQ(candidateURLs(inventory),
              (std::vector<std::string>{"https://a.example/s.css", "https://a.example/b.js",
                                        "https://a.example/a.png", "https://a.example/c.png"}));
    EXPECT_EQ(inventory.referencesFound, 4);
}

TEST(ResourceCandidateGathering, PerPageLimitKeepsTheBestRanked) {
    const auto inventory = ResourceCandidate::gather(
        std::vector<Page>{
            page("https://a.example/", {reference("https://a.example/i.png", Kind::image),
                                        reference("https://a.example/j.js", Kind::script),
                                        reference("https://a.example/s.css", Kind::stylesheet)})},
        start, CrawlScope::host, perPage(1));
    EXPECT_EQ(candidateURLs(inventory), (std::vector<std::string>{"https://a.example/s.css"}));
    ASSERT_EQ(inventory.skipped.size(), 2u);
    EXPECT_EQ(
        inventory.skipped[0],
        (SkippedResource{"https://a.example/i.png", {Kind::image}, Outcome::skippedPageLimit}));
    EXPECT_EQ(
        inventory.skipped[1],
        (SkippedResource{"https://a.example/j.js", {Kind::script}, Outcome::skippedPageLimit}));
}

TEST(ResourceCandidateGathering, SelectionsAreTakenInTurns) {
    const auto inventory = ResourceCandidate::gather(
        std::vector<Page>{
            page("https://a.example/b", {reference("https://a.example/B1.png", Kind::image)}),
            page("https://a.example/a", {reference("https://a.example/A1.png", Kind::image),
                                         reference("https://a.example/A2.png", Kind::image),
                                         reference("https://a.example/A3.png", Kind::image)})},
        start, CrawlScope::host, perPage(200));
    // Pages go in url order: /a before /b.
    EXPECT_EQ(candidateURLs(inventory),
              (std::vector<std::string>{"https://a.example/A1.png", "https://a.example/B1.png",
                                        "https://a.example/A2.png", "https://a.example/A3.png"}));
}

TEST(ResourceCandidateGathering, OriginsAndKindsAcrossPages) {
    const std::vector<Page> pages{
        // Cut by the per-page limit here, selected on /b.
        page("https://a.example/a", {reference("https://a.example/s.css", Kind::stylesheet),
                                     reference("https://a.example/shared.png", Kind::image),
                                     reference("https://cdn.example/lib.js", Kind::script),
                                     reference("http://a.example/plain.png", Kind::image),
                                     reference("https://a.example:8443/port.png", Kind::image),
                                     reference("data:image/png;base64,AAAA", Kind::image),
                                     reference("https://a.example/cut.png", Kind::image)}),
        page("https://a.example/b", {reference("https://a.example/shared.png", Kind::stylesheet)}),
        // Same-origin but cut here, cross-origin on the other page: page limit.
        page("https://sub.a.example/c", {reference("https://sub.a.example/x.css", Kind::stylesheet),
                                         reference("https://a.example/cut.png", Kind::image)}),
    };
    const auto inventory =
        ResourceCandidate::gather(pages, start, CrawlScope::subdomains, perPage(1));
    EXPECT_EQ(candidateURLs(inventory),
              (std::vector<std::string>{"https://a.example/s.css", "https://a.example/shared.png",
                                        "https://sub.a.example/x.css"}));
    EXPECT_EQ(inventory.candidates[1].kinds, (std::vector{Kind::image, Kind::stylesheet}));

    std::vector<std::pair<std::string, Outcome>> skipped;
    for (const auto& entry : inventory.skipped)
        skipped.emplace_back(entry.url, entry.outcome);
    EXPECT_EQ(skipped, (std::vector<std::pair<std::string, Outcome>>{
                           {"https://cdn.example/lib.js", Outcome::skippedCrossOrigin},
                           {"http://a.example/plain.png", Outcome::skippedCrossOrigin},
                           {"https://a.example:8443/port.png", Outcome::skippedCrossOrigin},
                           {"data:image/png;base64,AAAA", Outcome::skippedCrossOrigin},
                           {"https://a.example/cut.png", Outcome::skippedPageLimit},
                       }));
    EXPECT_EQ(inventory.referencesFound, 7 + 1 + 2);
}

TEST(ResourceCandidateGathering, CappedReferenceListMarksTheInventory) {
    auto capped = page("https://a.example/", {reference("https://a.example/i.png", Kind::image)});
    capped.truncated = std::vector{Truncation::links, Truncation::resources};
    const auto inventory =
        ResourceCandidate::gather(std::vector<Page>{capped}, start, CrawlScope::host, perPage(200));
    EXPECT_TRUE(inventory.inventoryCapped);
    const auto report = makeResourceCheckReport(
        {}, inventory, {unrequestedCheck("https://a.example/i.png", {Kind::image}, Outcome::ok)},
        {}, 1, 0);
    EXPECT_FALSE(report.complete);
}

TEST(ResourceCheckReportAssembly, KeepsTellingChecksFirstAndAtMostAThousandBareSkips) {
    ResourceInventory inventory;
    std::vector<ResourceCheck> results;
    for (int i = 0; i < 1500; ++i) {
        const auto url = "https://a.example/" + std::to_string(i) + ".png";
        inventory.candidates.push_back({url, {Kind::image}});
        results.push_back(unrequestedCheck(url, {Kind::image}, Outcome::skippedRequestBudget));
    }
    // A skipped outcome with a status (a retried 429, then the budget ran out) is kept.
    results[3].statusCode = 429;
    results[5].outcome = Outcome::ok;
    inventory.skipped.push_back(
        {"https://cdn.example/x.js", {Kind::script}, Outcome::skippedCrossOrigin});
    std::vector<ResourceCheck> skipped{
        unrequestedCheck("https://cdn.example/x.js", {Kind::script}, Outcome::skippedCrossOrigin)};

    const auto report = makeResourceCheckReport({}, inventory, results, skipped, 12, 345);
    ASSERT_EQ(report.results.size(), 2u + 1000u);
    EXPECT_EQ(report.results[0].url, "https://a.example/3.png");
    EXPECT_EQ(report.results[1].url, "https://a.example/5.png");
    EXPECT_EQ(report.results[2].url, "https://a.example/0.png");
    EXPECT_EQ(report.skippedRecordsOmitted, 1501 - 2 - 1000);
    EXPECT_EQ(report.outcomeCounts.at("skipped_request_budget"), 1499);
    EXPECT_EQ(report.outcomeCounts.at("ok"), 1);
    EXPECT_EQ(report.outcomeCounts.at("skipped_cross_origin"), 1);
    EXPECT_EQ(report.eligibleCount, 1501);
    EXPECT_EQ(report.requestsUsed, 12);
    EXPECT_EQ(report.countedBytes, 345);
    EXPECT_FALSE(report.complete);
}

HTTPResponse answer(std::int64_t status, HeaderFields headers, Bytes body = {}) {
    HTTPResponse response{*URL::parse("https://a.example/s.css")};
    response.statusCode = status;
    response.headers = HTTPResponse::headerTable(headers);
    response.body = std::move(body);
    return response;
}

TEST(ResourceBodySize, DeclaredContentLength) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::int64_t>>> cases{
        {"1234", 1234},
        {"  1234  ", 1234},
        {"0", 0},
        {"999999999999999999", 999'999'999'999'999'999},
        {"1234567890123456789", std::nullopt}, // 19 digits
        {"+12", std::nullopt},
        {"-12", std::nullopt},
        {"12 34", std::nullopt},
        {"1,234", std::nullopt},
        {"", std::nullopt},
        {"\xD9\xA1\xD9\xA2", std::nullopt}, // Arabic-Indic digits
        {std::nullopt, std::nullopt},
    };
    for (const auto& [header, expected] : cases) {
        HeaderFields fields;
        if (header)
            fields.emplace_back("Content-Length", *header);
        EXPECT_EQ(declaredContentLength(answer(200, fields)), expected)
            << header.value_or("<none>");
    }
}

TEST(ResourceBodySize, CountedBodySize) {
    HTTPRequest counted{*URL::parse("https://a.example/s.css")};
    counted.resourceBody = ResourceBodyPolicy::countIdentity;
    counted.maxBodyBytes = 100;
    HTTPRequest headOnly = counted;
    headOnly.resourceBody = ResourceBodyPolicy::headersOnly;

    auto transportCount = answer(200, {}, Bytes(10, 'x'));
    transportCount.countedBodyBytes = 77;
    transportCount.bodyTruncated = true;
    EXPECT_EQ(countedBodySize(transportCount, counted), (CountedBodySize{77, true}));

    EXPECT_EQ(countedBodySize(answer(200, {}, Bytes(40, 'x')), counted),
              (CountedBodySize{40, false}));
    EXPECT_EQ(countedBodySize(answer(200, {}, Bytes(140, 'x')), counted),
              (CountedBodySize{100, true}));
    EXPECT_EQ(countedBodySize(answer(200, {{"Content-Encoding", "gzip"}}, "x"), counted),
              std::nullopt);
    EXPECT_EQ(countedBodySize(answer(404, {}, "x"), counted), std::nullopt);
    EXPECT_EQ(countedBodySize(answer(200, {}, "x"), headOnly), std::nullopt);
}

} // namespace
} // namespace vantorel
