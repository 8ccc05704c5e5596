#include <VantorelCore/HTTPFacts/ResourceCheckCoverage.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = ResourceCheckOutcome;
using Kind = ResourceReference::Kind;
using Page = ResourceCheckCoverage::Page;

const URL start = *URL::parse("https://a.example/");

ResourceReference reference(std::string url, Kind kind) {
    return {std::move(url), kind, kind == Kind::image ? "img" : "script", "src", {}, {}, {}, {}};
}

Page page(std::string url, std::vector<ResourceReference> references,
          std::optional<std::vector<Truncation>> truncated = std::nullopt) {
    return {url, url, 200, "text/html", std::move(references), std::move(truncated)};
}

ResourceCheck record(std::string url, Outcome outcome,
                     ResourceSize size = ResourceSize::notRequested, bool redirected = false) {
    ResourceCheck check;
    check.url = std::move(url);
    check.outcome = outcome;
    check.size = size;
    if (redirected)
        check.redirects = std::vector{RedirectHop{check.url, 301, check.url + "2", std::nullopt}};
    return check;
}

Finding finding(IssueCode code, std::string url) {
    Finding result;
    result.code = code;
    result.url = std::move(url);
    return result;
}

TEST(ResourceCheckCoverage, EligiblePages) {
    auto notHTML = page("https://a.example/feed", {});
    notHTML.contentType = "text/html; charset=utf-8";
    auto notRecorded = page("https://a.example/plain", {});
    notRecorded.resourceReferences = std::nullopt;
    auto redirectedOut = page("https://a.example/out", {});
    redirectedOut.finalURL = "https://b.example/out";
    auto failed = page("https://a.example/gone", {});
    failed.statusCode = 404;
    auto xhtml = page("https://a.example/x", {});
    xhtml.contentType = "application/xhtml+xml";
    auto unparsable = page("https://a.example/bad", {});
    unparsable.finalURL = "::";

    const auto eligible = ResourceCheckCoverage::eligiblePages(
        {page("https://a.example/z", {}), notHTML, notRecorded, redirectedOut, failed, xhtml,
         unparsable, page("https://a.example/b", {})},
        start, CrawlScope::host);
    std::vector<std::string> urls;
    for (const auto& p : eligible)
        urls.push_back(p.url);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://a.example/b", "https://a.example/x",
                                              "https://a.example/z"}));
}

TEST(ResourceCheckCoverage, WasChecked) {
    ResourceCheckReport report;
    report.results = {
        record("https://a.example/limited.png", Outcome::accessLimited),
        record("https://a.example/ok.png", Outcome::ok),
        record("https://a.example/moved.png", Outcome::stoppedOffOrigin, ResourceSize::notRequested,
               true),
        record("https://a.example/skipped.png", Outcome::skippedRequestBudget),
        record("https://a.example/lower.css", Outcome::ok, ResourceSize::lowerBound),
        record("https://a.example/exact.css", Outcome::ok, ResourceSize::exact),
        record("https://a.example/redirected.css", Outcome::ok, ResourceSize::exact, true),
        record("https://a.example/broken.css", Outcome::httpError),
        record("https://a.example/app.js", Outcome::ok),
        record("https://a.example/ok.png", Outcome::timeout), // a later duplicate is ignored
    };
    const std::vector<Page> pages{
        page("https://a.example/no-scripts", {reference("https://a.example/ok.png", Kind::image)}),
        page("https://a.example/capped", {}, std::vector{Truncation::resources}),
        page("https://a.example/images", {reference("https://a.example/ok.png", Kind::image),
                                          reference("https://a.example/limited.png", Kind::image),
                                          reference("https://a.example/app.js", Kind::script)}),
        page("https://a.example/ok-images",
             {reference("https://a.example/ok.png", Kind::image),
              reference("https://a.example/moved.png", Kind::image)}),
        page("https://a.example/unrecorded",
             {reference("https://a.example/unknown.png", Kind::image)}),
    };
    const ResourceCheckCoverage coverage(report, pages, start, CrawlScope::host);
    const ResourceCheckCoverage notRun(std::nullopt, pages, start, CrawlScope::host);
    EXPECT_FALSE(notRun.ran);
    EXPECT_TRUE(notRun.pages.empty());

    struct Case {
        IssueCode code;
        const char* url;
        bool checked;
    };
    const Case cases[] = {
        {IssueCode::titleMissing, "https://a.example/", true},
        {IssueCode::imageBroken, "https://a.example/limited.png", false},
        {IssueCode::imageRedirects, "https://a.example/limited.png", true},
        {IssueCode::imageBroken, "https://a.example/ok.png", true},
        {IssueCode::imageBroken, "https://a.example/moved.png", false},
        {IssueCode::imageRedirects, "https://a.example/moved.png", true},
        {IssueCode::imageRedirects, "https://a.example/skipped.png", false},
        {IssueCode::imageBroken, "https://a.example/missing.png", false},
        {IssueCode::stylesheetLarge, "https://a.example/lower.css", false},
        {IssueCode::stylesheetLarge, "https://a.example/exact.css", true},
        {IssueCode::stylesheetLarge, "https://a.example/redirected.css", false},
        {IssueCode::stylesheetLarge, "https://a.example/broken.css", true},
        {IssueCode::pageHasBrokenScript, "https://a.example/no-scripts", true},
        {IssueCode::pageHasBrokenScript, "https://a.example/capped", false},
        {IssueCode::pageHasBrokenImage, "https://a.example/images", false}, // limited.png
        {IssueCode::pageHasRedirectedImage, "https://a.example/images", true},
        {IssueCode::pageHasBrokenScript, "https://a.example/images", true},
        {IssueCode::pageHasBrokenImage, "https://a.example/ok-images", false}, // moved.png
        {IssueCode::pageHasRedirectedImage, "https://a.example/ok-images", true},
        {IssueCode::pageHasRedirectedImage, "https://a.example/unrecorded", false},
        {IssueCode::pageHasBrokenImage, "https://a.example/not-a-page", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.code)) + " " + c.url);
        EXPECT_EQ(coverage.wasChecked(finding(c.code, c.url)), c.checked);
        EXPECT_EQ(notRun.wasChecked(finding(c.code, c.url)), c.code == IssueCode::titleMissing);
    }
}

} // namespace
} // namespace vantorel
