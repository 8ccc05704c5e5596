/*
 * Runs the subresource checks on made-up pages and made-up results of fetching their images,
 * scripts and stylesheets, and compares the findings with exact texts and evidence. Small builders
 * make references, pages and check results, wrap the results in crawl facts and pass both to the
 * checks. A result can lead to findings about the resource itself and to findings about each page
 * that refers to it, and the resource findings come first. Many tests rely on that order when they
 * pick findings by index. The cases cover what counts as broken, redirects, large stylesheets,
 * which pages count, repeated addresses and the origin given to the evidence.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/Support/EvidenceCatalogAssertions.h>
#include <VantorelAnalysis/Subresources/SubresourceChecks.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::htmlPage;
using testing::url;
using Kind = ResourceReference::Kind;
using Outcome = ResourceCheckOutcome;

// Serves both as the start of the crawl and as the prefix of the other addresses. The final slash
// matters, because file names are appended directly.
const std::string start = "https://a.example/";
// Expected word for word in the status_rule item of the broken-resource findings, so a change to
// the rule's wording has to be made here too.
const std::string rule = "vantorel-resource-checks-1: broken = 404, 410, other 4xx except 401, "
                         "403, 407, 408, 425, 429 and 451; and 5xx";

// The element and attribute follow from the kind: an image gives img and src, a script gives
// script and src, a stylesheet gives link and href. Without a source the reference counts as one
// whose origin wasn't recorded, which the evidence shows as null.
ResourceReference reference(std::string address, Kind kind,
                            std::optional<LinkSource> source = std::nullopt) {
    return {.url = std::move(address),
            .kind = kind,
            .element = kind == Kind::image    ? "img"
                       : kind == Kind::script ? "script"
                                              : "link",
            .attribute = kind == Kind::stylesheet ? "href" : "src",
            .source = source};
}

PageSnapshot pageReferring(std::string address, std::vector<ResourceReference> references) {
    PageSnapshot page = htmlPage(std::move(address));
    page.resourceReferences = std::move(references);
    return page;
}

// Leaves redirects, sizes and the declared content length unset; tests that need them add them to
// the result.
ResourceCheck check(std::string address, std::vector<Kind> kinds, Outcome outcome,
                    std::optional<std::int64_t> status) {
    ResourceCheck result;
    result.url = std::move(address);
    result.kinds = std::move(kinds);
    result.outcome = outcome;
    result.statusCode = status;
    return result;
}

// Adds a chain of the given length that ends at finalURL. Two hops from app.js to final.js become
// app.js to app.js?hop=0 with 301, then app.js?hop=0 to final.js with 302. The result's own
// outcome and status stay as they are and describe what happened at the end of the chain.
ResourceCheck redirected(ResourceCheck result, std::string finalURL, std::size_t hops = 1) {
    std::vector<RedirectHop> chain;
    std::string from = result.url;
    for (std::size_t i = 0; i < hops; ++i) {
        // Each hop starts where the one before it ended, and the last one must end at finalURL.
        // That is why finalURL is copied here and moved only after the loop.
        const std::string to = i + 1 == hops ? finalURL : result.url + "?hop=" + std::to_string(i);
        // Only the first hop is a 301, so the 301 in the expected texts shows that they quote the
        // first status of the chain and not the last.
        chain.push_back({.url = from, .statusCode = i == 0 ? 301 : 302, .target = to});
        from = to;
    }
    result.redirects = std::move(chain);
    result.finalURL = std::move(finalURL);
    return result;
}

CrawlFacts factsWith(std::vector<ResourceCheck> results) {
    // The basic facts hold no resource report. Setting one, even an empty one, is what makes them
    // differ from the facts in NothingWithoutAReport.
    CrawlFacts facts = testing::crawlFacts(start);
    ResourceCheckReport report;
    report.results = std::move(results);
    facts.resourceChecks = std::move(report);
    return facts;
}

// The scope is the start's host, so a page on another host doesn't count as a page of this crawl.
std::vector<Finding> run(const std::vector<PageSnapshot>& pages, const CrawlFacts& facts) {
    return checkSubresources(pages, url(start), CrawlScope::host, facts, {});
}

// Keeps the order of the findings, so a comparison with a written list checks the order as well as
// the contents.
std::vector<std::pair<IssueCode, std::string>> codesAndDetails(const std::vector<Finding>& all) {
    std::vector<std::pair<IssueCode, std::string>> result;
    for (const auto& finding : all)
        result.emplace_back(finding.code, finding.detail);
    return result;
}

// Gives null for a finding without evidence. The tests dereference the result at once, so they
// should ask only for keys that the finding is expected to have.
const EvidenceItem* item(const Finding& finding, std::string_view key) {
    return finding.evidence ? finding.evidence->item(key) : nullptr;
}

TEST(SubresourceChecks, NothingWithoutAReport) {
    // The page does refer to an image, so the empty result is due to the missing report and not to
    // a lack of references.
    const std::vector pages{pageReferring(start, {reference(start + "gone.png", Kind::image)})};
    EXPECT_TRUE(run(pages, testing::crawlFacts(start)).empty());
}

TEST(SubresourceChecks, OnlyHTTPErrorsAreBroken) {
    // None of these outcomes is an HTTP error, so none makes a broken image. A 403 and a 429 are
    // in the list because they are 4xx answers that the rule leaves out: they tell of limited
    // access, not of a missing file.
    for (const auto& [outcome, status] :
         std::vector<std::pair<Outcome, std::optional<std::int64_t>>>{
             {Outcome::accessLimited, 403},
             {Outcome::rateLimited, 429},
             {Outcome::timeout, std::nullopt},
             {Outcome::connectionError, std::nullopt},
             {Outcome::skippedRequestBudget, std::nullopt},
             {Outcome::ok, 200}}) {
        SCOPED_TRACE(std::string(rawValue(outcome)));
        const std::vector pages{pageReferring(start, {reference(start + "i.png", Kind::image)})};
        EXPECT_TRUE(run(pages, factsWith({check(start + "i.png", {Kind::image}, outcome, status)}))
                        .empty());
    }
}

TEST(SubresourceChecks, ImageBrokenAfterARedirectGivesFourFindings) {
    const std::string image = start + "old.png";
    const std::vector pages{pageReferring(start + "p", {reference(image, Kind::image)})};
    // One result carries two facts, a redirect and a 404 at its end. Each fact is reported once
    // for the image and once for the page, which makes the four findings.
    const auto facts = factsWith(
        {redirected(check(image, {Kind::image}, Outcome::httpError, 404), start + "new.png")});
    const auto findings = run(pages, facts);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    EXPECT_EQ(
        codesAndDetails(findings),
        (std::vector<std::pair<IssueCode, std::string>>{
            {IssueCode::imageBroken, "This image answered HTTP 404 after 1 redirect; used "
                                     "by https://a.example/p."},
            {IssueCode::imageRedirects, "This image redirects (301 to "
                                        "https://a.example/new.png, 1 hop, then HTTP 404); "
                                        "used by https://a.example/p."},
            {IssueCode::pageHasBrokenImage, "1 image on this page answered with an HTTP error: "
                                            "https://a.example/old.png (404)."},
            {IssueCode::pageHasRedirectedImage,
             "1 image on this page redirect: https://a.example/old.png (404)."},
        }));
    for (const auto& finding : findings)
        EXPECT_EQ(finding.subject, "");
    // The first two findings belong to the image's address and the last two to the page's. Only
    // those about the page name a source, since they rest on what its HTML contains.
    EXPECT_EQ(findings[0].url, image);
    EXPECT_EQ(findings[0].severity, Severity::warning);
    EXPECT_EQ(findings[0].source, std::nullopt);
    EXPECT_EQ(findings[1].severity, Severity::info);
    EXPECT_EQ(findings[2].url, "https://a.example/p");
    EXPECT_EQ(findings[2].source, EvidenceSource::rawHTML);
    EXPECT_EQ(findings[3].severity, Severity::info);

    using R = EvidenceRole;
    using O = EvidenceOrigin;
    using V = EvidenceValue;
    // One hop, used in the evidence of both resource findings. The broken image labels it as
    // redirects before the error, the redirected one as the redirect chain.
    const auto hops = V::records({{{"url", EvidenceScalar::text(image)},
                                   {"status_code", EvidenceScalar::integer(301)},
                                   {"target", EvidenceScalar::text(start + "new.png")}}});
    // Both items have the same label but different keys: one lists the addresses, the other counts
    // them. Both resource findings end their common part with this pair.
    const auto pagesItems = std::vector<EvidenceItem>{
        EvidenceItem::make("referencing_pages", "Pages that refer to it", R::observed, O::rawHTML,
                           V::urlList({"https://a.example/p"})),
        EvidenceItem::make("page_count", "Pages that refer to it", R::measured, O::rawHTML,
                           V::integer(1), EvidenceUnit::items),
    };
    // Items are compared as a vector, so their order counts: first the resource and its status,
    // then the redirects, then the referring pages, and last the rule.
    std::vector<EvidenceItem> broken{
        EvidenceItem::make("resource_url", "Resource URL", R::observed, O::url, V::url(image)),
        EvidenceItem::make("resource_kinds", "Used as", R::observed, O::rawHTML,
                           V::textList({"image"})),
        EvidenceItem::make("status_code", "HTTP status", R::observed, O::httpResponse,
                           V::integer(404)),
        EvidenceItem::make("redirect_chain", "Redirects before the error", R::observed,
                           O::redirectChain, hops),
    };
    broken.insert(broken.end(), pagesItems.begin(), pagesItems.end());
    broken.push_back(EvidenceItem::make("status_rule", "What counts as broken (Vantorel)",
                                        R::reference, O::configuration, V::text(rule)));
    EXPECT_EQ(findings[0].evidence->items, broken);

    // This finding also tells where the chain ended and how the check ended. It has no
    // status_rule, because a redirect is reported whether or not its end is broken.
    std::vector<EvidenceItem> redirects{
        EvidenceItem::make("resource_url", "Resource URL", R::observed, O::url, V::url(image)),
        EvidenceItem::make("resource_kinds", "Used as", R::observed, O::rawHTML,
                           V::textList({"image"})),
        EvidenceItem::make("redirect_chain", "Redirect chain", R::observed, O::redirectChain, hops),
        EvidenceItem::make("final_url", "Where the chain ended", R::observed, O::redirectChain,
                           V::url(start + "new.png")),
        EvidenceItem::make("status_code", "Last HTTP status", R::observed, O::httpResponse,
                           V::integer(404)),
        EvidenceItem::make("check_outcome", "How the check ended", R::observed, O::httpResponse,
                           V::text("http_error")),
    };
    redirects.insert(redirects.end(), pagesItems.begin(), pagesItems.end());
    EXPECT_EQ(findings[1].evidence->items, redirects);

    // The page's list has one record for each broken resource. reference_source is null because
    // the reference was built without a source.
    EXPECT_EQ(
        findings[2].evidence->items,
        (std::vector<EvidenceItem>{
            EvidenceItem::make("page_url", "Page", R::observed, O::url,
                               V::url("https://a.example/p")),
            EvidenceItem::make("broken_resources", "Broken resources", R::observed, O::rawHTML,
                               V::records({{{"url", EvidenceScalar::text(image)},
                                            {"status_code", EvidenceScalar::integer(404)},
                                            {"redirect_count", EvidenceScalar::integer(1)},
                                            {"reference_source", EvidenceScalar::null()}}})),
            EvidenceItem::make("broken_count", "Broken resources", R::measured, O::httpResponse,
                               V::integer(1), EvidenceUnit::items),
            EvidenceItem::make("status_rule", "What counts as broken (Vantorel)", R::reference,
                               O::configuration, V::text(rule)),
        }));
    // The record keeps the first status, 301, and the outcome as text, while the detail above
    // shows the last status, 404, in brackets.
    EXPECT_EQ(findings[3].evidence->items,
              (std::vector<EvidenceItem>{
                  EvidenceItem::make("page_url", "Page", R::observed, O::url,
                                     V::url("https://a.example/p")),
                  EvidenceItem::make(
                      "redirected_resources", "Redirected resources", R::observed, O::rawHTML,
                      V::records({{{"url", EvidenceScalar::text(image)},
                                   {"first_status", EvidenceScalar::integer(301)},
                                   {"final_url", EvidenceScalar::text(start + "new.png")},
                                   {"redirect_count", EvidenceScalar::integer(1)},
                                   {"check_outcome", EvidenceScalar::text("http_error")},
                                   {"reference_source", EvidenceScalar::null()}}})),
                  EvidenceItem::make("redirected_count", "Redirected resources", R::measured,
                                     O::httpResponse, V::integer(1), EvidenceUnit::items),
              }));
}

TEST(SubresourceChecks, ResourceLevelDetails) {
    // Each case is one check result with the resource findings expected from it. The page findings
    // that come with them are filtered out below.
    struct Case {
        std::string name;
        ResourceCheck result;
        std::vector<std::pair<IssueCode, std::string>> expected;
    };
    const std::string js = start + "app.js";
    const std::string css = start + "site.css";
    // Marks a chain that the check stopped following because it would have left the origin. The
    // location is the address it didn't go on to.
    auto stopped = [](ResourceCheck result) {
        result.redirectStop = RedirectStop{.reason = RedirectStop::Reason::offOrigin,
                                           .location = "https://cdn.example/app.js"};
        return result;
    };
    // Sets how the size is known apart from the number of bytes, because the same number counts or
    // doesn't count depending on how it was obtained.
    auto sized = [](ResourceCheck result, ResourceSize size, std::int64_t bytes) {
        result.size = size;
        result.countedBytes = bytes;
        return result;
    };
    // The referring page is the start address itself, so its slash comes right before the
    // sentence's full stop.
    const std::string usedBy = "; used by https://a.example/.";
    // A result used as image and script is reported for each use, the image's findings first.
    // After a chain, an ok end reads "then 200", an error or rate limit reads "then HTTP" with the
    // status, and a stopped check names its outcome even though it has the status 302. The size
    // limit is exceeded only above 2,000,000 bytes: exactly that many give nothing, one more gives
    // a finding. A size that was merely declared doesn't count, nor does the size of a script or
    // of a stylesheet whose check wasn't ok.
    const std::vector<Case> cases{
        {"used as image and script, 404 after a redirect",
         redirected(check(js, {Kind::image, Kind::script}, Outcome::httpError, 404), start + "x"),
         {{IssueCode::imageBroken, "This image answered HTTP 404 after 1 redirect" + usedBy},
          {IssueCode::imageRedirects,
           "This image redirects (301 to https://a.example/x, 1 hop, then HTTP 404)" + usedBy},
          {IssueCode::scriptBroken, "This script answered HTTP 404 after 1 redirect" + usedBy},
          {IssueCode::scriptRedirects,
           "This script redirects (301 to https://a.example/x, 1 hop, then HTTP 404)" + usedBy}}},
        {"a script fine after two redirects",
         redirected(check(js, {Kind::script}, Outcome::ok, 200), start + "final.js", 2),
         {{IssueCode::scriptRedirects,
           "This script redirects (301 to https://a.example/final.js, 2 hops, then 200)" +
               usedBy}}},
        {"a chain stopped off the origin",
         stopped(redirected(check(js, {Kind::script}, Outcome::stoppedOffOrigin, 302),
                            "https://cdn.example/app.js")),
         {{IssueCode::scriptRedirects, "This script redirects (301 to https://cdn.example/app.js, "
                                       "1 hop; check ended stopped_off_origin)" +
                                           usedBy}}},
        {"a rate-limited end of a chain",
         redirected(check(js, {Kind::script}, Outcome::rateLimited, 429), start + "z.js"),
         {{IssueCode::scriptRedirects,
           "This script redirects (301 to https://a.example/z.js, 1 hop, then HTTP 429)" +
               usedBy}}},
        {"a broken stylesheet without a status",
         check(css, {Kind::stylesheet}, Outcome::httpError, std::nullopt),
         {{IssueCode::stylesheetBroken, "This stylesheet answered HTTP 0" + usedBy}}},
        {"a stylesheet of exactly the limit",
         sized(check(css, {Kind::stylesheet}, Outcome::ok, 200), ResourceSize::exact, 2'000'000),
         {}},
        {"a stylesheet one byte over",
         sized(check(css, {Kind::stylesheet}, Outcome::ok, 200), ResourceSize::exact, 2'000'001),
         {{IssueCode::stylesheetLarge,
           "This stylesheet's decoded body is 2000001 bytes, more than 2000000" + usedBy}}},
        {"a stylesheet read to the body limit",
         sized(check(css, {Kind::stylesheet}, Outcome::ok, 200), ResourceSize::lowerBound,
               3'000'000),
         {{IssueCode::stylesheetLarge,
           "This stylesheet's decoded body is at least 3000000 bytes, more than 2000000" +
               usedBy}}},
        {"a declared size is not measured",
         sized(check(css, {Kind::stylesheet}, Outcome::ok, 200), ResourceSize::declared, 3'000'000),
         {}},
        {"a large stylesheet that is not ok",
         sized(check(css, {Kind::stylesheet}, Outcome::accessLimited, 403), ResourceSize::exact,
               3'000'000),
         {}},
        {"a large script is not a large stylesheet",
         sized(check(js, {Kind::script}, Outcome::ok, 200), ResourceSize::exact, 3'000'000),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ResourceReference> references;
        // The page refers to the resource once for each use in the result, so that every kind has
        // a referring page to name.
        for (const Kind kind : c.result.kinds)
            references.push_back(reference(c.result.url, kind));
        const std::vector pages{pageReferring(start, references)};
        std::vector<Finding> resourceLevel;
        const auto all = run(pages, factsWith({c.result}));
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(all));
        for (const auto& finding : all) {
            // The page's address is the start and never the resource's, so the address is enough
            // to tell the two levels apart. The catalog check above still covers both.
            if (finding.url == c.result.url)
                resourceLevel.push_back(finding);
        }
        EXPECT_EQ(codesAndDetails(resourceLevel), c.expected);
    }
}

TEST(SubresourceChecks, LargeStylesheetEvidence) {
    ResourceCheck result = check(start + "site.css", {Kind::stylesheet}, Outcome::ok, 200);
    result.size = ResourceSize::lowerBound;
    // The bytes read and the declared length differ on purpose. The detail has to quote the
    // 2,500,000 that were read, and the 9,000,000 may appear only as evidence.
    result.countedBytes = 2'500'000;
    result.contentLength = 9'000'000;
    // Findings about a resource come from the report and need no page. With none given, the detail
    // says that no page refers to it, the list of pages is empty and their count is 0.
    const auto findings = run({}, factsWith({result}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    EXPECT_EQ(findings[0].code, IssueCode::stylesheetLarge);
    EXPECT_EQ(findings[0].severity, Severity::info);
    EXPECT_EQ(findings[0].detail, "This stylesheet's decoded body is at least 2500000 bytes, more "
                                  "than 2000000; no page of this analysis refers to it.");
    using R = EvidenceRole;
    using O = EvidenceOrigin;
    using V = EvidenceValue;
    // Because reading stopped at a limit, the label says "at least" and size_measurement tells
    // that the number is a lower bound.
    EXPECT_EQ(findings[0].evidence->items,
              (std::vector<EvidenceItem>{
                  EvidenceItem::make("resource_url", "Stylesheet URL", R::observed, O::url,
                                     V::url(start + "site.css")),
                  EvidenceItem::make("counted_bytes", "Decoded body, at least (read limit reached)",
                                     R::measured, O::httpResponse, V::integer(2'500'000),
                                     EvidenceUnit::bytes),
                  EvidenceItem::make("size_measurement", "How the size is known", R::measured,
                                     O::httpResponse, V::text("size_lower_bound")),
                  EvidenceItem::make("content_length", "Content-Length (declared)", R::observed,
                                     O::httpHeader, V::integer(9'000'000), EvidenceUnit::bytes),
                  EvidenceItem::make("threshold_bytes", "Googlebot's per-file limit, read as",
                                     R::threshold, O::configuration, V::integer(2'000'000),
                                     EvidenceUnit::bytes),
                  EvidenceItem::make("referencing_pages", "Pages that refer to it", R::observed,
                                     O::rawHTML, V::urlList({})),
                  EvidenceItem::make("page_count", "Pages that refer to it", R::measured,
                                     O::rawHTML, V::integer(0), EvidenceUnit::items),
              }));
}

TEST(SubresourceChecks, FiveBrokenScriptsOnOnePage) {
    // Five is more than the detail names, so this shows what happens to the rest.
    std::vector<ResourceReference> references;
    std::vector<ResourceCheck> results;
    for (char name = 'a'; name <= 'e'; ++name) {
        const std::string script = start + name + ".js";
        references.push_back(reference(script, Kind::script));
        results.push_back(check(script, {Kind::script}, Outcome::httpError, 404));
    }
    const auto findings = run({pageReferring(start + "p", references)}, factsWith(results));
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    // Five findings for the scripts and one for the page. The page's comes last, at index 5.
    ASSERT_EQ(findings.size(), 6u);
    EXPECT_EQ(findings[5].code, IssueCode::pageHasBrokenScript);
    // The sentence names the first three scripts and counts the others, 5 - 3 = 2.
    EXPECT_EQ(findings[5].detail,
              "5 scripts on this page answered with an HTTP error: https://a.example/a.js (404), "
              "https://a.example/b.js (404), https://a.example/c.js (404) and 2 more.");
    EXPECT_EQ(item(findings[5], "broken_count")->value, EvidenceValue::integer(5));
    // The evidence isn't shortened like the sentence: all five scripts have a record. std::get
    // throws if the value holds something other than records, which also fails the test.
    EXPECT_EQ(std::get<EvidenceValue::Records>(item(findings[5], "broken_resources")->value.storage)
                  .records.size(),
              5u);
}

TEST(SubresourceChecks, PageLevelListsCountEachURLOnceAndNameOutcomesWithoutStatus) {
    const std::string image = start + "gone.png";
    // The start has 18 characters, the name 150 and the ending 4, which makes 172 in all and is
    // long enough to be cut in the page's detail.
    const std::string longImage = start + std::string(150, 'l') + ".png";
    // A timeout isn't an HTTP error, so this image counts as redirected but not as broken, and
    // there is no status to print for it.
    auto timedOut = redirected(check(longImage, {Kind::image}, Outcome::timeout, std::nullopt),
                               start + "elsewhere.png");
    // The page refers to gone.png twice, once without a source and once as raw, yet it must count
    // as one image. unchecked.png has no result in the report, so nothing may be said about it.
    const std::vector pages{pageReferring(
        start + "p",
        {reference(image, Kind::image), reference(image, Kind::image, LinkSource::raw),
         reference(longImage, Kind::image), reference(start + "unchecked.png", Kind::image)})};
    const auto findings =
        run(pages, factsWith({check(image, {Kind::image}, Outcome::httpError, 410), timedOut}));
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    std::vector<Finding> pageLevel;
    for (const auto& finding : findings) {
        if (finding.url == start + "p")
            pageLevel.push_back(finding);
    }
    // The long address is cut to 119 characters plus an ellipsis, 120 in all. Where a status would
    // stand in the brackets, the name of the outcome is printed.
    EXPECT_EQ(
        codesAndDetails(pageLevel),
        (std::vector<std::pair<IssueCode, std::string>>{
            {IssueCode::pageHasBrokenImage, "1 image on this page answered with an HTTP "
                                            "error: https://a.example/gone.png (410)."},
            {IssueCode::pageHasRedirectedImage,
             "1 image on this page redirect: " + longImage.substr(0, 119) + "\u2026 (timeout)."},
        }));
    EXPECT_EQ(findings[0].detail, "This image answered HTTP 410; used by https://a.example/p.");
    // Two references from one page still make a single referring page.
    EXPECT_EQ(item(findings[0], "referencing_pages")->value,
              EvidenceValue::urlList({"https://a.example/p"}));
    // The resource's own finding says in words how the check ended, since the chain has no final
    // status.
    EXPECT_EQ(findings[1].detail, "This image redirects (301 to https://a.example/elsewhere.png, "
                                  "1 hop; check ended timeout); used by https://a.example/p.");
}

TEST(SubresourceChecks, OnlyEligiblePagesReferToResources) {
    const std::string image = start + "gone.png";
    const std::vector<ResourceReference> refs{reference(image, Kind::image)};
    // This page and the next two each fail one condition: another host, a 404 answer, and a
    // content type that isn't HTML. Their references are the same as those of the pages that
    // count, so only that condition can exclude them.
    PageSnapshot outside = pageReferring("https://b.example/", refs);
    PageSnapshot notFound = pageReferring(start + "404", refs);
    notFound.statusCode = 404;
    PageSnapshot pdf = pageReferring(start + "doc", refs);
    pdf.contentType = "application/pdf";
    // The page z is given before b, while b comes first in everything expected below, so the order
    // of the input doesn't decide the order of the pages.
    const auto findings = run({outside, notFound, pdf, pageReferring(start + "z", refs),
                               pageReferring(start + "b", refs)},
                              factsWith({check(image, {Kind::image}, Outcome::httpError, 404)}));
    EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
    std::vector<std::string> urls;
    for (const auto& finding : findings)
        urls.push_back(finding.url);
    // The image comes first, then one finding for each page that counts. The three excluded pages
    // appear nowhere.
    EXPECT_EQ(urls, (std::vector<std::string>{image, start + "b", start + "z"}));
    // With more than one page the detail gives the number and a single example, the first in
    // sorted order. The full list is left to the evidence.
    EXPECT_EQ(findings[0].detail,
              "This image answered HTTP 404; used by 2 pages, such as https://a.example/b.");
    EXPECT_EQ(item(findings[0], "referencing_pages")->value,
              EvidenceValue::urlList({start + "b", start + "z"}));
    EXPECT_EQ(item(findings[0], "page_count")->value, EvidenceValue::integer(2));
}

TEST(SubresourceChecks, AURLReportedTwiceIsJudgedOnce) {
    const std::string image = start + "gone.png";
    const std::vector pages{pageReferring(start, {reference(image, Kind::image)})};
    const auto once = run(pages, factsWith({check(image, {Kind::image}, Outcome::httpError, 404)}));
    // The second result for the same address says ok, against the 404 before it. It must neither
    // remove the findings nor add any, so both runs have to be equal in every respect.
    const auto twice = run(pages, factsWith({check(image, {Kind::image}, Outcome::httpError, 404),
                                             check(image, {Kind::image}, Outcome::ok, 200)}));
    // One finding for the image and one for the page. Without this, two empty runs would also pass
    // the comparison below.
    EXPECT_EQ(once.size(), 2u);
    EXPECT_EQ(twice, once);
}

TEST(SubresourceChecks, OriginsFollowWhereRenderedPagesSawTheReferences) {
    const std::string image = start + "gone.png";
    struct Case {
        std::string name;
        bool rendered;
        std::vector<std::optional<LinkSource>> sources; // one reference each, on one page
        // Expected for the kinds, the pages and the page count in the image's finding.
        EvidenceOrigin resourceOrigin;
        // Expected for the list of broken resources in the page's finding. It is kept apart from
        // resourceOrigin because the two differ when a rendered page has a reference of unknown
        // source.
        EvidenceOrigin pageOrigin;
        EvidenceSource pageSource;
        // The source written in the first record of that list, or null if none was recorded.
        EvidenceScalar firstSource;
    };
    // On a page that wasn't rendered the origin stays rawHTML, though the record still shows the
    // source as it was stored. On a rendered page the references decide: one source gives its own
    // origin, and both or a mixture give rawVsRendered. The finding's own source then reads
    // renderedHTML. With two references to one image there is still one record, which takes the
    // source of the first. Only the last case gives the image and the page different origins.
    const std::vector<Case> cases{
        {"not rendered: recorded sources are ignored",
         false,
         {LinkSource::rendered},
         EvidenceOrigin::rawHTML,
         EvidenceOrigin::rawHTML,
         EvidenceSource::rawHTML,
         EvidenceScalar::text("rendered")},
        {"served HTML only",
         true,
         {LinkSource::raw},
         EvidenceOrigin::rawHTML,
         EvidenceOrigin::rawHTML,
         EvidenceSource::rawHTML,
         EvidenceScalar::text("raw")},
        {"rendered only",
         true,
         {LinkSource::rendered},
         EvidenceOrigin::renderedHTML,
         EvidenceOrigin::renderedHTML,
         EvidenceSource::renderedHTML,
         EvidenceScalar::text("rendered")},
        {"both",
         true,
         {LinkSource::both},
         EvidenceOrigin::rawVsRendered,
         EvidenceOrigin::rawVsRendered,
         EvidenceSource::renderedHTML,
         EvidenceScalar::text("both")},
        {"served and rendered references",
         true,
         {LinkSource::raw, LinkSource::rendered},
         EvidenceOrigin::rawVsRendered,
         EvidenceOrigin::rawVsRendered,
         EvidenceSource::renderedHTML,
         EvidenceScalar::text("raw")},
        {"source not recorded on a rendered page",
         true,
         {std::nullopt},
         EvidenceOrigin::rawHTML,
         EvidenceOrigin::rawVsRendered,
         EvidenceSource::renderedHTML,
         EvidenceScalar::null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ResourceReference> references;
        for (const auto& source : c.sources)
            references.push_back(reference(image, Kind::image, source));
        PageSnapshot page = pageReferring(start, references);
        // Done after the references are in place, so the same page is tested with and without
        // rendering and only this mark differs.
        if (c.rendered)
            page = testing::rendered(page);
        const auto findings =
            run({page}, factsWith({check(image, {Kind::image}, Outcome::httpError, 404)}));
        // The image's finding is at index 0 and the page's at index 1; everything below relies on
        // that.
        ASSERT_EQ(findings.size(), 2u);
        EXPECT_TRUE(testing::allMatchEvidenceCatalog(findings));
        EXPECT_EQ(item(findings[0], "resource_kinds")->origin, c.resourceOrigin);
        EXPECT_EQ(item(findings[0], "referencing_pages")->origin, c.resourceOrigin);
        EXPECT_EQ(item(findings[0], "page_count")->origin, c.resourceOrigin);
        const auto* listed = item(findings[1], "broken_resources");
        EXPECT_EQ(listed->origin, c.pageOrigin);
        EXPECT_EQ(findings[1].source, c.pageSource);
        // at() throws if there is no record or no such field, so a missing one fails the test
        // instead of being read past the end.
        EXPECT_EQ(std::get<EvidenceValue::Records>(listed->value.storage)
                      .records.at(0)
                      .at("reference_source"),
                  c.firstSource);
    }
}

} // namespace
} // namespace vantorel
