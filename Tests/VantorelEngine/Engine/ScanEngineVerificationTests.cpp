// Inspecting single URLs and verifying fixes against a stored scan, with the
// site on the local server answering differently from what the scan stored.

#include <Tests/Support/ScriptedRenderer.h>
#include <Tests/VantorelEngine/Engine/EngineTesting.h>
#include <Tests/VantorelMCP/Support/ListenerFixture.h>
#include <VantorelCrawler/Render/ChromiumRenderer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::EngineFixture;
using testing::errorOf;
using ::testing::IsEmpty;
using testing::keysOf;
using ::testing::Not;
using testing::page;
using testing::Reply;

// A minimal HTML page as a scan would have stored it. finalURL equals url, so the page counts as
// reached without a redirect, and an empty title means that the page had none. Tests set further
// fields on the returned copy where a case depends on them.
PageSnapshot storedPage(const std::string& url, std::optional<std::string> title,
                        std::int64_t statusCode = 200) {
    PageSnapshot snapshot;
    snapshot.url = url;
    snapshot.finalURL = url;
    snapshot.statusCode = statusCode;
    snapshot.contentType = "text/html";
    snapshot.title = std::move(title);
    return snapshot;
}

// Builds the identity of a finding as code, URL and subject joined by bars. The subject is left
// empty here, so this matches only findings without one; a finding with a subject needs its key
// written out, as with "title_duplicate|" + b + "|Same" further down.
std::string key(IssueCode code, const std::string& url) {
    return std::string(rawValue(code)) + "|" + url + "|";
}

// A finished scan of the fixture's site as the store keeps it.
ScanRecord storedScan(EngineFixture& fixture, const std::vector<PageSnapshot>& pages,
                      const std::vector<Finding>& findings, CrawlFacts facts = {},
                      const std::string& startPath = "/", CrawlScope scope = CrawlScope::host,
                      bool rendered = false) {
    // The scan is created, filled and then read back, so that callers get the record as it stands
    // after completion and not the one createScan returned while the scan was still open.
    ScanStore& store = fixture.store();
    const std::string startURL = fixture.server().url(startPath);
    const ScanRecord record =
        store.createScan(store.project(startURL).id, startURL, scope, 100, rendered);
    // Saving with a completed status is what ends the scan. Without this step verify would refuse
    // it as still running, which RefusesBeforeFetchingAnything shows with a scan that is only
    // created.
    store.saveResults(record.id, ScanStatus::completed, "completed", pages, facts, findings,
                      std::nullopt);
    return store.scan(record.id);
}

TEST(ScanEngineInspect, FetchesAnyAddressNowAndRunsThePageChecks) {
    EngineFixture fixture;
    fixture.server().route("/robots.txt",
                           Reply::text("User-agent: *\nDisallow: /private/\n", "text/plain"));
    ScanEngine& engine = fixture.engine();

    // The rendering wish is checked before the address.
    EXPECT_EQ(errorOf<ScanEngineError>(
                  [&] { engine.inspect(*URL::parse("ftp://127.0.0.1/file"), true); }),
              ScanEngineError::javaScriptRenderingUnavailable());
    // The same address without a rendering wish gets past the first check and fails on its scheme,
    // so the two calls together pin down the order of the checks.
    EXPECT_EQ(errorOf<ScanEngineError>([&] {
                  engine.inspect(*URL::parse("ftp://127.0.0.1/file"), std::nullopt);
              }).description(),
              "Not a valid http(s) URL: ftp://127.0.0.1/file");

    // The scheme in capitals and the fragment test the normalising: the check must report the
    // plain address of /gone. No route is set for that path, so the server answers 404, and that
    // is still a page with findings rather than an error.
    const URLCheck missing = engine.inspect(
        *URL::parse("HTTP://127.0.0.1:" + std::to_string(fixture.server().port()) + "/gone#top"),
        std::nullopt);
    EXPECT_EQ(missing.url, fixture.server().url("/gone"));
    ASSERT_TRUE(missing.outcome.page());
    EXPECT_EQ(missing.outcome.page()->statusCode, 404);
    EXPECT_THAT(keysOf(missing.findings),
                Contains(key(IssueCode::httpClientError, fixture.server().url("/gone"))));
    // inspect has no stored scan to compare with, so whatever it finds goes into findings and the
    // three comparison lists stay empty.
    EXPECT_TRUE(missing.resolved.empty() && missing.remaining.empty() &&
                missing.introduced.empty());

    const URLCheck blocked = engine.inspect(fixture.url("/private/page"), false);
    EXPECT_EQ(blocked.outcome, URLCheck::Outcome::blockedByRobotsTxt());
    EXPECT_THAT(blocked.findings, IsEmpty());
    // The count proves that robots.txt is consulted before the page is requested, not that a
    // fetched page is thrown away afterwards.
    EXPECT_EQ(fixture.server().requestCount("/private/page"), 0u);
}

// An address where nothing listens: robots.txt got no HTTP answer, so the
// host is down rather than forbidding, and the URL says why it has no page.
struct DownHost {
    // The port is chosen once, when the struct is made, so one instance must be kept for both the
    // request and the expectations. The closing slash matters because check.url is compared with
    // this string exactly.
    std::string home = "http://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/";
    std::string refused = "Connection refused.";

    // The ASSERT inside ends only this helper and not the calling test, so a test that goes on to
    // index findings needs its own guard, as the inspect test has.
    void expectRefused(const URLCheck& check) const {
        EXPECT_EQ(check.url, home);
        const PageSnapshot* page = check.outcome.page();
        ASSERT_NE(page, nullptr) << "not a page without a response";
        // Status 0 means that no HTTP response came. The reason is kept twice, as text for readers
        // and as an enum value for code, and both must agree.
        EXPECT_EQ(page->statusCode, 0);
        EXPECT_EQ(page->fetchError, refused);
        EXPECT_EQ(page->transportFailure, TransportFailure::connectionRefused);
    }
};

TEST(ScanEngineInspect, AHostThatGivesNoAnswerIsAFailedFetchNotARobotsBlock) {
    EngineFixture fixture;
    const DownHost down;
    const URLCheck inspected = fixture.engine().inspect(*URL::parse(down.home), false);
    down.expectRefused(inspected);
    // Exactly one finding may appear: with no response there is no content to judge, so a missing
    // title, for example, must not be reported. The ASSERT also protects the index on the next
    // line.
    ASSERT_EQ(keysOf(inspected.findings),
              std::vector<std::string>{key(IssueCode::fetchFailed, down.home)});
    EXPECT_EQ(inspected.findings[0].detail, down.refused);

    // Verifying without a scan has to give the same result as inspecting, down to the whole
    // findings and not just their keys.
    const VerificationReport verified =
        fixture.engine().verify({*URL::parse(down.home)}, std::nullopt, false);
    ASSERT_EQ(verified.checks.size(), 1u);
    down.expectRefused(verified.checks[0]);
    EXPECT_EQ(verified.checks[0].findings, inspected.findings);
}

TEST(ScanEngineInspect, ARobotsTxtThatAnswersWithAnErrorStillBlocks) {
    EngineFixture fixture;
    // A 503 for robots.txt is an answer, unlike the refused connection in the test above. The
    // rules are then unknown while the host is up, so the page counts as blocked and is not
    // requested.
    fixture.server().route("/robots.txt", Reply::text("Busy", "text/plain", 503));
    const URLCheck check = fixture.engine().inspect(fixture.url("/a"), false);
    EXPECT_EQ(check.outcome, URLCheck::Outcome::blockedByRobotsTxt());
    EXPECT_THAT(check.findings, IsEmpty());
    EXPECT_EQ(fixture.server().requestCount("/a"), 0u);
}

// The one URL's stored findings are not checked again, and nothing reads as
// found again or resolved, on it or elsewhere; new is only the failure the
// fetch itself met (and, for a host that gave no answer, the site's network
// errors it showed).
void expectNotChecked(const VerificationReport& report, const std::vector<Finding>& stored,
                      IssueCode failure, std::vector<std::string> newElsewhere = {}) {
    // Stops before the index below if the number of checks is wrong. Callers must therefore verify
    // exactly one URL per report.
    ASSERT_EQ(report.checks.size(), 1u);
    const URLCheck& check = report.checks[0];
    ASSERT_TRUE(check.notChecked);
    // A superset is enough, because findings other than the stored ones may also be listed as not
    // checked.
    EXPECT_THAT(*check.notChecked, ::testing::IsSupersetOf(stored));
    EXPECT_THAT(check.resolved, IsEmpty());
    EXPECT_THAT(check.remaining, IsEmpty());
    // The match is exact: one new finding, the failure itself, with an empty subject. Any content
    // finding leaking in from a failed or unrendered page would break it.
    EXPECT_THAT(keysOf(check.introduced), ElementsAre(key(failure, check.url)));
    EXPECT_THAT(report.resolvedElsewhere, IsEmpty());
    std::vector<std::string> elsewhere;
    for (const Finding& finding : report.introducedElsewhere)
        elsewhere.emplace_back(rawValue(finding.code));
    EXPECT_EQ(elsewhere, newElsewhere);
}

// A fetch without an answer says nothing about the fix: it is its own
// failure, as in a scan.
TEST(ScanEngineVerify, AHostThatGivesNoAnswerLeavesTheStoredFindingsNotChecked) {
    // Two ways of getting no answer are run against the same two stored findings: a port where
    // nothing listens, and a server that accepts the request and closes. Neither may make the
    // missing title or h1 look resolved.
    EngineFixture fixture;
    // robots.txt is missing; the page's request is read, then closed without a word.
    Reply silent;
    silent.closeWithoutAnswer = true;
    fixture.server().route("/", silent);
    const struct {
        const char* name;
        std::string home;
    } cases[] = {
        {"nothing listens", DownHost().home},
        {"the server closes without answering", fixture.server().url("/")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ScanStore& store = fixture.store();
        // The scan is built by hand because storedScan takes its start URL from the fixture's
        // server, while the first case lives on another port and would fall outside such a scan's
        // host.
        const ScanRecord record =
            store.createScan(store.project(row.home).id, row.home, CrawlScope::host, 10, false);
        const std::vector<Finding> stored{
            Finding::make(IssueCode::titleMissing, row.home, "", "No title."),
            Finding::make(IssueCode::h1Missing, row.home, "", "No h1."),
        };
        store.saveResults(record.id, ScanStatus::completed, "completed",
                          {storedPage(row.home, std::nullopt)}, {}, stored, std::nullopt);

        const VerificationReport report =
            fixture.engine().verify({*URL::parse(row.home)}, record.id, false);
        ASSERT_EQ(report.checks.size(), 1u);
        const PageSnapshot* page = report.checks[0].outcome.page();
        ASSERT_NE(page, nullptr) << "not the failed fetch";
        EXPECT_EQ(page->statusCode, 0);
        // Only the presence of a message is checked, since the two cases fail in different ways
        // and need not share a text.
        EXPECT_TRUE(page->fetchError);
        expectNotChecked(report, stored, IssueCode::fetchFailed, {"site_network_errors"});
        EXPECT_EQ(keysOf(report.checks[0].findings),
                  std::vector<std::string>{key(IssueCode::fetchFailed, row.home)});
    }
    // The count covers both rows. The first row goes to another port and adds nothing, so the
    // single request belongs to the second one and shows that the closed connection was not tried
    // again.
    EXPECT_EQ(fixture.server().requestCount("/"), 1u);
}

// No browser could start, or the page's own rendering failed, so the page is
// judged as served: compared with a page the stored scan rendered, the gap
// between served and rendered HTML would read as changes of the site. Like
// is still compared with like.
TEST(ScanEngineVerify, APageNoBrowserCouldRenderIsNotComparedWithItsRenderedPage) {
    // The stored h1 finding serves as the probe. The page served now has an h1, so a real
    // comparison lists that finding as resolved. When the stored page was rendered and the fresh
    // one could not be, the finding must be listed as not checked instead.
    EngineFixture fixture;
    // The script gives the page its title; the served HTML has none.
    fixture.server().route("/a",
                           Reply::html("<!DOCTYPE html><html lang=en><head></head><body><h1>A</h1>"
                                       "<script>document.title = 'A'</script></body></html>"));
    const std::string a = fixture.server().url("/a");
    // The path names no browser, so each rendering attempt with this renderer fails with the text
    // in notFound. The other renderer works in general but is scripted to fail for this one page.
    const auto noBrowser = std::make_shared<ChromiumRenderer>(
        ChromiumRenderer::Options{}, std::filesystem::path("/nonexistent/chromium"));
    const std::string notFound = "JavaScript rendering is unavailable: Chromium was not found.";
    const auto timingOut = std::make_shared<testing::ScriptedRenderer>();
    timingOut->answer(a, testing::RenderFailureMessage{"Rendering timed out after 15 seconds."});

    PageSnapshot rendered = storedPage(a, "A");
    // Apart from the title, which the page's script would have set, having raw is all that sets
    // this snapshot apart from the served one. It marks the stored page as rendered.
    rendered.raw = PageSnapshot::RawHTML{};
    // The scan meant to render this page but could not, so it was stored as served. It is thus
    // comparable with a page that cannot be rendered now, although the scan itself counts as a
    // rendering one.
    PageSnapshot unrendered = storedPage(a, std::nullopt);
    // Stored by a release that named no cause.
    unrendered.renderError = ChromiumRenderer::networkRulesUnavailableText;
    const PageSnapshot served = storedPage(a, std::nullopt);
    const Finding noHeading = Finding::make(IssueCode::h1Missing, a, "", "No h1 then.");

    // Each row pairs a renderer and a stored page with the expected outcome. What decides compared
    // is how the stored page itself was read, not scanRendered: the first two rows both come from
    // a rendering scan and differ in the result.
    const struct {
        const char* name;
        std::shared_ptr<HTMLRenderer> renderer;
        PageSnapshot stored;
        bool scanRendered;
        std::optional<bool> wish;
        std::optional<std::string> renderError;
        bool compared;
        // The stored scan tried to render the page too; otherwise the failed
        // rendering is no news about the site.
        bool renderFailureIsNew = true;
    } cases[] = {
        {"no browser, a rendered page", noBrowser, rendered, true, std::nullopt, notFound, false},
        {"no browser then either", noBrowser, unrendered, true, std::nullopt, notFound, true},
        {"the page itself failed to render", timingOut, rendered, true, std::nullopt,
         "Rendering timed out after 15 seconds.", false},
        {"asked to render a served-only scan, no browser", noBrowser, served, false, true, notFound,
         true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The renderer is fixed when an engine is made, so each row needs a new engine. The scan
        // is stored anew as well, since its rendered flag varies between rows.
        fixture.makeEngine(EngineFixture::quickDefaults(), row.renderer);
        const ScanRecord scan = storedScan(fixture, {row.stored}, {noHeading}, {}, "/",
                                           CrawlScope::host, row.scanRendered);
        const VerificationReport report =
            fixture.engine().verify({*URL::parse(a)}, scan.id, row.wish);
        ASSERT_EQ(report.checks.size(), 1u);
        const URLCheck& check = report.checks[0];
        ASSERT_NE(check.outcome.page(), nullptr);
        // The page is kept with its served content and also carries the rendering error, so it is
        // neither a failed fetch nor a rendered page.
        EXPECT_EQ(check.outcome.page()->renderError, row.renderError);
        EXPECT_FALSE(check.outcome.page()->wasRendered());
        if (row.compared) {
            // Here both sides were read as served HTML. The h1 that the server sends now therefore
            // counts as a real change, and the stored finding is resolved.
            EXPECT_EQ(check.resolved, std::vector<Finding>{noHeading});
            const auto renderFailure = Contains(key(IssueCode::jsRenderFailed, a));
            if (row.renderFailureIsNew) {
                EXPECT_EQ(check.notChecked, std::nullopt);
                EXPECT_THAT(keysOf(check.introduced), renderFailure);
            } else {
                // The stored scan did not try to render, so a missing browser says nothing new
                // about the site. The failure goes into notChecked, and introduced must stay free
                // of it.
                EXPECT_THAT(keysOf(check.introduced), Not(renderFailure));
                ASSERT_TRUE(check.notChecked);
                EXPECT_THAT(keysOf(*check.notChecked),
                            ElementsAre(key(IssueCode::jsRenderFailed, a)));
            }
            continue;
        }
        // The stored page was rendered and the fresh one was not. Although the served HTML has an
        // h1, the stored finding is left unchecked, and the rendering failure is the only new one.
        expectNotChecked(report, {noHeading}, IssueCode::jsRenderFailed);
    }
}

// Reading a page rendered now and served-only then (or the other way round)
// would show the gap between served and rendered HTML as changes of the site.
TEST(ScanEngineVerify, ReadsPagesTheWayTheStoredScanDidUnlessAskedOtherwise) {
    // Three sources can decide whether verify renders. The explicit wish comes first, then the way
    // the stored scan worked, and the engine's settings count only when there is neither.
    EngineFixture fixture;
    fixture.server().route("/a", page("A"));
    const std::string a = fixture.server().url("/a");
    // No answers are scripted, so this renderer succeeds with its default behaviour. It is shared
    // by all rows, which means that its list of calls keeps growing.
    const auto renderer = std::make_shared<testing::ScriptedRenderer>();
    struct Case {
        std::string name;
        bool defaultsRender;
        std::optional<bool> scanRendered; // none: verify without a scan
        std::optional<bool> wish;
        bool renders;
    };
    const std::vector<Case> cases{
        {"a served-only scan, while the settings render", true, false, std::nullopt, false},
        {"a rendered scan, while the settings do not", false, true, std::nullopt, true},
        {"asking to render wins over the scan", false, false, true, true},
        {"asking not to render wins over the scan", true, true, false, false},
        {"without a scan the settings decide", true, std::nullopt, std::nullopt, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScanDefaults defaults = EngineFixture::quickDefaults();
        defaults.renderJavaScript = test.defaultsRender;
        fixture.makeEngine(defaults, renderer);
        // Stays empty for the last row, which makes verify run without a scan and leaves the
        // choice to the settings.
        std::optional<std::string> scanID;
        if (test.scanRendered) {
            ScanStore& store = fixture.store();
            const std::string start = fixture.server().url("/");
            scanID = store
                         .createScan(store.project(start).id, start, CrawlScope::host, 10,
                                     *test.scanRendered)
                         .id;
            store.saveResults(*scanID, ScanStatus::completed, "completed", {storedPage(a, "A")}, {},
                              {}, std::nullopt);
        }
        // Only the difference counts, because earlier rows have left their calls behind. When the
        // third row starts there is one call, from the second row; it ends with two, so the row is
        // credited with one.
        const std::size_t before = renderer->calls().size();
        const VerificationReport report =
            fixture.engine().verify({*URL::parse(a)}, scanID, test.wish);
        EXPECT_EQ(renderer->calls().size() - before, test.renders ? 1u : 0u);
        ASSERT_EQ(report.checks.size(), 1u);
        ASSERT_NE(report.checks[0].outcome.page(), nullptr);
        // Counting calls is not enough on its own: the page must also record that it was rendered,
        // since later comparisons depend on that mark.
        EXPECT_EQ(report.checks[0].outcome.page()->wasRendered(), test.renders);
    }
}

TEST(ScanEngineVerify, WithoutAScanFetchesEachAddressOnceInRequestOrder) {
    EngineFixture fixture;
    fixture.server().route("/a", page("A"));
    const std::string port = std::to_string(fixture.server().port());
    // The third address is the first one again once its scheme is lowered and its fragment
    // dropped. Three requested addresses thus give two checks, in the order of first appearance:
    // /b, then /a.
    const VerificationReport report =
        fixture.engine().verify({fixture.url("/b"), fixture.url("/a"),
                                 *URL::parse("HTTP://127.0.0.1:" + port + "/b#again")},
                                std::nullopt, false);
    ASSERT_EQ(report.checks.size(), 2u);
    EXPECT_EQ(report.checks[0].url, fixture.server().url("/b"));
    EXPECT_EQ(report.checks[1].url, fixture.server().url("/a"));
    EXPECT_EQ(report.checks[0].outcome.page()->statusCode, 404);
    EXPECT_EQ(report.checks[1].outcome.page()->title, "A");
    EXPECT_THAT(keysOf(report.checks[0].findings),
                Contains(key(IssueCode::httpClientError, fixture.server().url("/b"))));
    // Duplicates are merged before fetching, so /b is requested once and not fetched twice with
    // one result discarded.
    EXPECT_EQ(fixture.server().requestCount("/b"), 1u);
    EXPECT_TRUE(report.resolvedElsewhere.empty() && report.introducedElsewhere.empty() &&
                report.resourceRechecks.empty());
}

// All refusals must come before the first request, so that a bad call costs the site nothing. Two
// scans are prepared: a finished one limited to /docs/ and one that is created but not completed.
TEST(ScanEngineVerify, RefusesBeforeFetchingAnything) {
    EngineFixture fixture;
    ScanEngine& engine = fixture.engine();
    const ScanRecord docs = storedScan(fixture, {}, {}, {}, "/docs/", CrawlScope::path);
    ScanStore& store = fixture.store();
    const std::string running =
        store
            .createScan(store.project(fixture.server().url("/")).id, fixture.server().url("/"),
                        CrawlScope::host, 10, false)
            .id;
    const URL inDocs = fixture.url("/docs/page");
    const URL ftp = *URL::parse("ftp://127.0.0.1/docs/file");

    // Fixes the exception type to ScanEngineError. The unknown scan below is reported by the store
    // with its own type and so cannot go through this helper.
    const auto engineError = [&](const std::vector<URL>& urls, const std::string& scanID,
                                 std::optional<bool> render) {
        return errorOf<ScanEngineError>([&] { engine.verify(urls, scanID, render); });
    };
    // This address would be refused too, so the answer shows that the rendering wish is checked
    // first.
    EXPECT_EQ(engineError({ftp}, docs.id, true), ScanEngineError::javaScriptRenderingUnavailable());
    // One bad address refuses the whole call. The valid /docs/page beside it is not verified on
    // its own.
    EXPECT_EQ(engineError({inDocs, ftp}, docs.id, false),
              ScanEngineError::invalidURL("ftp://127.0.0.1/docs/file"));
    EXPECT_EQ(engineError({inDocs}, running, false).description(),
              "Scan " + running + " is still running; its results are not available yet.");
    // The scan's scope is the path /docs/, so /blog/ lies outside it although it is on the same
    // host. The message names the offending address and not the first one in the list.
    EXPECT_EQ(engineError({inDocs, fixture.url("/blog/")}, docs.id, false).description(),
              fixture.server().url("/blog/") + " is outside the scan's crawl scope.");
    EXPECT_EQ(errorOf<ScanStoreError>([&] { engine.verify({inDocs}, "nope", false); }),
              ScanStoreError::scanNotFound("nope"));
    // Covers every call above, and robots.txt as well as pages.
    EXPECT_THAT(fixture.server().requests(), IsEmpty());
}

TEST(ScanEngineVerify, ComparesTheFreshFindingsWithTheStoredScan) {
    EngineFixture fixture;
    auto& server = fixture.server();
    // Each address plays one part: /a has been fixed, /b is stored but not requested, /gone still
    // answers 404, /broken now answers 500, and /blocked/ has since been forbidden by robots.txt.
    const std::string a = server.url("/a"), b = server.url("/b"), gone = server.url("/gone"),
                      broken = server.url("/broken"), blocked = server.url("/blocked/");
    server.route("/robots.txt", Reply::text("User-agent: *\nDisallow: /blocked/\n", "text/plain"));
    server.route("/a", page("Fixed A"));
    server.route("/broken", Reply::html("<title>Broken</title>", 500));
    // "/gone" still answers 404.

    const Finding blockedFinding = Finding::make(IssueCode::titleMissing, blocked, "", "stored");
    // Its detail differs on purpose from what a fresh check writes, so the test can tell the
    // stored finding from a new one with the same identity.
    const Finding staleStatus =
        Finding::make(IssueCode::httpClientError, gone, "", "HTTP 404 (as stored).");
    const ScanRecord scan = storedScan(
        fixture,
        {storedPage(a, std::nullopt), storedPage(b, "Same"), storedPage(gone, std::nullopt, 404),
         storedPage(broken, "Broken"), storedPage(blocked, std::nullopt)},
        {
            Finding::make(IssueCode::titleMissing, a, "", "The page has no title."),
            // About the site, though reported on a verified page.
            Finding::make(IssueCode::siteDNSFailure, a, "", "Names did not resolve."),
            // Decided by /a's title, which the evidence names.
            Finding::make(IssueCode::titleDuplicate, b, "Same", "Shared with /a.", std::nullopt,
                          FindingEvidence{{EvidenceItem::make(
                              "duplicate_urls", "Pages with the same title", EvidenceRole::observed,
                              EvidenceOrigin::rawHTML, EvidenceValue::urlList({a}))}}),
            staleStatus,
            blockedFinding,
        });

    // The fragment on /a must be dropped before the stored page is looked up. /b is left out
    // deliberately, to see what the change of /a does to a page that is not fetched.
    const VerificationReport report = fixture.engine().verify(
        {*URL::parse(a + "#fixed"), *URL::parse(gone), *URL::parse(broken), *URL::parse(blocked)},
        scan.id, false);
    ASSERT_EQ(report.checks.size(), 4u);
    const URLCheck& fixed = report.checks[0];
    EXPECT_EQ(fixed.url, a);
    // The stored page had no title and the fresh one is "Fixed A", so this finding is the only one
    // resolved on the page itself.
    EXPECT_EQ(keysOf(fixed.resolved), std::vector<std::string>{key(IssueCode::titleMissing, a)});
    EXPECT_THAT(keysOf(fixed.introduced), Not(Contains(key(IssueCode::titleMissing, a))));
    // A finding about the whole site may carry a page's URL. It must not appear in any list of
    // that page's check; it is expected among the findings resolved elsewhere.
    for (const auto* list : {&fixed.findings, &fixed.resolved, &fixed.remaining, &fixed.introduced})
        EXPECT_THAT(keysOf(*list), Not(Contains(key(IssueCode::siteDNSFailure, a))));

    // Same code, URL and subject: the finding remains, with today's detail.
    const URLCheck& stillGone = report.checks[1];
    EXPECT_THAT(keysOf(stillGone.remaining), Contains(key(IssueCode::httpClientError, gone)));
    EXPECT_THAT(keysOf(stillGone.introduced), Not(Contains(key(IssueCode::httpClientError, gone))));
    EXPECT_THAT(stillGone.resolved, IsEmpty());
    // Compares the whole finding and not its key. The identity remains, but the entry listed has
    // to be the fresh one, so the stored detail must be gone.
    EXPECT_THAT(stillGone.remaining, Not(Contains(staleStatus)));

    EXPECT_THAT(keysOf(report.checks[2].introduced),
                Contains(key(IssueCode::httpServerError, broken)));

    // robots.txt now forbids the page: the stored findings stand.
    const URLCheck& nowBlocked = report.checks[3];
    EXPECT_EQ(nowBlocked.outcome, URLCheck::Outcome::blockedByRobotsTxt());
    // No page was fetched, so there is nothing to judge. The stored finding is carried over
    // unchanged, counts as remaining, and is neither resolved nor replaced.
    EXPECT_EQ(nowBlocked.findings, std::vector<Finding>{blockedFinding});
    EXPECT_EQ(nowBlocked.remaining, std::vector<Finding>{blockedFinding});
    EXPECT_THAT(nowBlocked.resolved, IsEmpty());
    EXPECT_THAT(nowBlocked.introduced, IsEmpty());

    const auto resolvedElsewhere = keysOf(report.resolvedElsewhere);
    EXPECT_THAT(resolvedElsewhere, Contains(key(IssueCode::siteDNSFailure, a)));
    // The subject is the shared title, so the key is spelled out. /b was not fetched, but its
    // stored title "Same" is analysed again beside the fresh "Fixed A"; no other page shares it,
    // and the duplicate is resolved.
    EXPECT_THAT(resolvedElsewhere, Contains(std::string("title_duplicate|") + b + "|Same"));
    for (const auto& finding : report.introducedElsewhere) {
        SCOPED_TRACE(finding.identityKey());
        // A finding on a fetched page belongs in that page's own check. Listing it here too would
        // report the same change twice.
        EXPECT_TRUE(finding.url != a && finding.url != gone && finding.url != broken);
    }
    EXPECT_THAT(report.resourceRechecks, IsEmpty());
    // Nothing of it is stored.
    EXPECT_EQ(fixture.store().allFindings(scan.id).size(), 5u);
    EXPECT_EQ(fixture.store().page(scan.id, a)->title, std::nullopt);
}

// A comparison is fair only if both analyses ran the same checks. Otherwise a check switched on
// since the scan would report its findings as new faults of the site.
TEST(ScanEngineVerify, AnalysesWithTheSwitchesTheStoredScanUsed) {
    EngineFixture fixture;
    fixture.server().route(
        "/n", Reply::html("<title>N</title><meta name=robots content=noindex><p>Hidden</p>"));
    const std::string n = fixture.server().url("/n");
    const std::string noindexFollow = key(IssueCode::pageNoindexFollow, n);
    ScanEngine& engine = fixture.engine();
    // The current settings have every switch on.
    EXPECT_THAT(keysOf(engine.inspect(*URL::parse(n), false).findings), Contains(noindexFollow));

    // The switches a scan ran with are kept in its facts, and verify reads them from there rather
    // than from the engine's current settings.
    CrawlFacts switchedOn;
    switchedOn.directiveVariants = true;
    const ScanRecord withSwitch = storedScan(fixture, {storedPage(n, "N")}, {}, switchedOn);
    // An older scan that did not record the switch ran without it.
    const ScanRecord withoutSwitch = storedScan(fixture, {storedPage(n, "N")}, {});
    // The scan was stored with no findings at all, so the noindex finding counts as introduced
    // once the switch allows it.
    EXPECT_THAT(keysOf(engine.verify({*URL::parse(n)}, withSwitch.id, false).checks[0].introduced),
                Contains(noindexFollow));
    // Looks at findings and not just at introduced: with the switch off, the finding must not be
    // produced at all, rather than merely be left out of the comparison.
    EXPECT_THAT(keysOf(engine.verify({*URL::parse(n)}, withoutSwitch.id, false).checks[0].findings),
                Not(Contains(noindexFollow)));
}

// An empty list of addresses is valid when a scan is given. The stored pages are analysed again
// without any request. The stored page has the title "A", so the old finding is not found again
// and is listed as resolved elsewhere, as no page was asked for.
TEST(ScanEngineVerify, WithNoAddressesReanalysesTheStoredPages) {
    EngineFixture fixture;
    const std::string a = fixture.server().url("/a");
    const ScanRecord scan =
        storedScan(fixture, {storedPage(a, "A")},
                   {Finding::make(IssueCode::titleMissing, a, "", "Found by an older analysis.")});
    const VerificationReport report = fixture.engine().verify({}, scan.id, false);
    EXPECT_THAT(report.checks, IsEmpty());
    EXPECT_THAT(keysOf(report.resolvedElsewhere), Contains(key(IssueCode::titleMissing, a)));
    EXPECT_THAT(fixture.server().requests(), IsEmpty());
}

// A stored scan whose image was broken; the site has fixed it since.
struct BrokenImageSite {
    // Must stay the first member: the two addresses below are initialised from its server, and
    // members are initialised in the order of their declaration.
    EngineFixture fixture;
    std::string pageURL = fixture.server().url("/a");
    std::string imageURL = fixture.server().url("/logo.png");
    ScanRecord scan;

    BrokenImageSite() {
        fixture.server().route("/a", Reply::html("<title>A</title><img src=/logo.png alt=Logo>"));
        fixture.server().route("/logo.png", Reply::text(std::string(64, 'p'), "image/png"));
        PageSnapshot stored = storedPage(pageURL, "A");
        // The reference ties the page to its image. The finding names only the page, so without
        // this link there would be no way from it to the resource that needs another check.
        stored.resourceReferences =
            std::vector<ResourceReference>{{.url = imageURL,
                                            .kind = ResourceReference::Kind::image,
                                            .element = "img",
                                            .attribute = "src"}};
        CrawlFacts facts;
        // The stored result says 404 while the route above now serves the image. The engine has to
        // ask again to notice the difference.
        facts.resourceChecks = ResourceCheckReport{};
        facts.resourceChecks->results.push_back(
            ResourceCheck{.url = imageURL,
                          .kinds = {ResourceReference::Kind::image},
                          .outcome = ResourceCheckOutcome::httpError,
                          .statusCode = 404});
        scan = storedScan(fixture, {stored},
                          {Finding::make(IssueCode::pageHasBrokenImage, pageURL, "", "1 broken")},
                          facts);
    }
};

// Follows the whole path: the stored finding names the page, the page refers to /logo.png, and its
// stored result was an HTTP error, so the image is requested again and is now fine.
TEST(ScanEngineVerify, ChecksTheResourcesBehindResourceFindingsAgain) {
    BrokenImageSite site;
    const VerificationReport report =
        site.fixture.engine().verify({*URL::parse(site.pageURL)}, site.scan.id, false);
    ASSERT_EQ(report.resourceRechecks.size(), 1u);
    EXPECT_EQ(report.resourceRechecks[0].url, site.imageURL);
    EXPECT_EQ(report.resourceRechecks[0].outcome, ResourceCheckOutcome::ok);
    // One request shows that the resource check is the only thing that loads the image; fetching
    // the page does not.
    EXPECT_EQ(site.fixture.server().requestCount("/logo.png"), 1u);
}

TEST(ScanEngineVerify, ChecksNoResourcesWhenTheSettingsTurnTheChecksOff) {
    BrokenImageSite site;
    ScanDefaults defaults = EngineFixture::quickDefaults();
    defaults.crawl.resourceChecks.enabled = false;
    // The change is made after the scan was stored and before verify runs. The current settings
    // can thus switch the checks off even though the stored scan holds results for them.
    site.fixture.engine().setDefaults(defaults);
    const VerificationReport report =
        site.fixture.engine().verify({*URL::parse(site.pageURL)}, site.scan.id, false);
    EXPECT_THAT(report.resourceRechecks, IsEmpty());
    EXPECT_EQ(site.fixture.server().requestCount("/logo.png"), 0u);
}

// resourceCandidates is static and works on plain data, so this test needs no server or store. It
// chooses which stored resources to check again for the findings on the requested URLs.
TEST(ScanEngineResourceCandidates, TakesTheStoredResultsThatFitEachFinding) {
    const URL start = *URL::parse("https://example.com/");
    const std::string a = "https://example.com/a", missing = "https://example.com/missing";
    const std::string brokenImage = "https://example.com/broken.png",
                      movedImage = "https://example.com/moved.png",
                      script = "https://example.com/app.js", style = "https://example.com/site.css";
    using Kind = ResourceReference::Kind;

    PageSnapshot page = storedPage(a, "A");
    page.resourceReferences =
        std::vector<ResourceReference>{{.url = brokenImage, .kind = Kind::image},
                                       {.url = movedImage, .kind = Kind::image},
                                       {.url = script, .kind = Kind::script},
                                       {.url = style, .kind = Kind::stylesheet}};
    // Keeps the references of the first page, broken image included, and changes only the address
    // and status. An empty result for it therefore comes from its being a 404 page and not from a
    // lack of resources.
    PageSnapshot notHTML = page;
    notHTML.url = notHTML.finalURL = missing;
    notHTML.statusCode = 404;

    CrawlFacts facts;
    facts.resourceChecks = ResourceCheckReport{};
    auto& results = facts.resourceChecks->results;
    results.push_back({.url = brokenImage,
                       .kinds = {Kind::image, Kind::stylesheet},
                       .outcome = ResourceCheckOutcome::httpError});
    // The outcome is ok, yet the image was redirected. A redirect finding must select by the
    // recorded hops, and a broken-image finding must pass this one over.
    results.push_back(
        {.url = movedImage,
         .kinds = {Kind::image},
         .outcome = ResourceCheckOutcome::ok,
         .redirects = std::vector<RedirectHop>{{.url = movedImage, .statusCode = 301}}});
    results.push_back(
        {.url = script, .kinds = {Kind::script}, .outcome = ResourceCheckOutcome::httpError});
    results.push_back(
        {.url = style, .kinds = {Kind::stylesheet}, .outcome = ResourceCheckOutcome::ok});

    // Only the code and the URL matter for the choice, so subject and detail stay empty.
    const auto on = [](IssueCode code, const std::string& url) {
        return Finding::make(code, url, "", "");
    };
    const struct {
        const char* name;
        std::vector<std::string> requested;
        std::vector<Finding> findings;
        std::vector<std::string> expected;
    } cases[] = {
        {"broken images of a page", {a}, {on(IssueCode::pageHasBrokenImage, a)}, {brokenImage}},
        {"redirected images of a page",
         {a},
         {on(IssueCode::pageHasRedirectedImage, a)},
         {movedImage}},
        {"broken scripts of a page", {a}, {on(IssueCode::pageHasBrokenScript, a)}, {script}},
        {"no stylesheet of the page is broken",
         {a},
         {on(IssueCode::pageHasBrokenStylesheet, a)},
         {}},
        {"a resource itself", {script}, {on(IssueCode::scriptBroken, script)}, {script}},
        {"a resource without a stored result",
         {missing},
         {on(IssueCode::imageBroken, missing)},
         {}},
        {"a page that was not requested", {script}, {on(IssueCode::pageHasBrokenImage, a)}, {}},
        {"a page the phase did not cover",
         {missing},
         {on(IssueCode::pageHasBrokenImage, missing)},
         {}},
        {"each resource once, in finding order",
         {a, brokenImage},
         {on(IssueCode::pageHasBrokenScript, a), on(IssueCode::imageBroken, brokenImage),
          on(IssueCode::pageHasBrokenImage, a), on(IssueCode::titleMissing, a)},
         {script, brokenImage}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> urls;
        // In the last row the script comes first and the broken image second. The page's own image
        // finding leads to that same image again and is dropped, and the title finding leads to no
        // resource, which leaves two URLs.
        for (const auto& candidate : ScanEngine::resourceCandidates(
                 row.requested, row.findings, {page, notHTML}, facts, start, CrawlScope::host))
            urls.push_back(candidate.url);
        EXPECT_EQ(urls, row.expected);
    }

    // A candidate carries the kinds of its stored result.
    const auto candidates = ScanEngine::resourceCandidates(
        {a}, {on(IssueCode::pageHasBrokenImage, a)}, {page}, facts, start, CrawlScope::host);
    ASSERT_EQ(candidates.size(), 1u);
    // The page uses the file only as an image, but the stored result also knows it as a
    // stylesheet. Both kinds are kept, so the new check can stand in for the old result in either
    // use.
    EXPECT_EQ(candidates[0].kinds, (std::vector<Kind>{Kind::image, Kind::stylesheet}));

    // Nothing without a report, or when its phase was switched off.
    const std::vector<Finding> pageFinding{on(IssueCode::pageHasBrokenImage, a)};
    EXPECT_THAT(ScanEngine::resourceCandidates({a}, pageFinding, {page}, CrawlFacts{}, start,
                                               CrawlScope::host),
                IsEmpty());
    // Changes the shared facts, so this case has to stay last. The results are still there; the
    // switch alone must empty the list.
    facts.resourceChecks->limits.enabled = false;
    EXPECT_THAT(
        ScanEngine::resourceCandidates({a}, pageFinding, {page}, facts, start, CrawlScope::host),
        IsEmpty());
}

} // namespace
} // namespace vantorel
