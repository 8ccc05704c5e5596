// Scans of a site that does not change between them, each read differently:
// whole, cut short by its page limit or the user's Stop, with pages that
// time out, or with a start page that refuses the crawler. However much each
// read, comparing them finds nothing resolved or new but the scans' own
// failures: what one scan did not read is not checked. The same holds for
// the store's comparison, compare_scans and verify_urls.

#include <Tests/Support/ChromiumTesting.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Findings/DecidingURLs.h>
#include <VantorelCore/Findings/IssueTraits.h>

#include <atomic>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using ::testing::IsSubsetOf;
using testing::Reply;

// How the site answers one scan; its pages stay the same.
enum class Weather {
    fair,
    slowPageTimesOut,
    refuses503,
    refuses429,
    refuses403,
    heldForStop,
    // The start page leads nowhere: it sends the crawler to another host,
    // into a loop, or answers 404.
    sendsOffHost,
    loops,
    notFound,
    // The sitemap answers 503, or after its time-out.
    sitemapRefuses,
    sitemapTimesOut,
};

// Every page is linked from the home page, except /behind-slow, which only
// /slow links to, /listed-only, which only the sitemap lists, and the chain
// /a, /deep, /deeper, /deepest; /gone, /behind-slow and /canon-gone answer
// 404.
class UnchangedSite {
public:
    explicit UnchangedSite(testing::ToolFixture& fixture)
        : m_fixture(fixture) {
        serve("/", html("Home", "<a href=/c>c</a><a href=/a>a</a><a href=/b>b</a>"
                                "<a href=/dup1>1</a><a href=/dup2>2</a><a href=/gone>x</a>"
                                "<a href=/slow>slow</a><a href=/canon>canon</a>"));
        serve("/a", Reply::html("<!DOCTYPE html><html lang=en><head></head><body>"
                                "<h1>A</h1><a href=/deep>deep</a></body></html>"));
        serve("/b", html("/b", "<a href=/>home</a>"));
        // Four clicks from the home page at its end: deep.
        serve("/deep", html("/deep", "<a href=/>home</a><a href=/deeper>deeper</a>"));
        serve("/deeper", html("/deeper", "<a href=/deepest>deepest</a>"));
        serve("/deepest", html("/deepest", "<a href=/>home</a>"));
        serve("/c", html("C", "<a href=/>home</a>"));
        for (const char* path : {"/dup1", "/dup2"})
            serve(path, html("Same title", "<a href=/>home</a>"));
        serve("/slow", html("Slow", "<img src=/broken.png alt=broken><a href=/behind-slow>behind"
                                    "</a>"));
        serve("/canon", Reply::html("<!DOCTYPE html><html lang=en><head><title>Canon</title>"
                                    "<link rel=canonical href=/canon-gone></head><body><h1>Canon"
                                    "</h1></body></html>"));
        serve("/listed-only", Reply::html("<!DOCTYPE html><html lang=en><head></head><body>"
                                          "<h1>Listed only</h1></body></html>"));
        fixture.server().route("/robots.txt",
                               Reply::text("User-agent: *\nAllow: /\nSitemap: " +
                                               fixture.server().url("/sitemap.xml") + "\n",
                                           "text/plain"));
        fixture.server().route("/sitemap.xml", [this](const testing::ServedRequest&) {
            Reply sitemap = Reply::text(sitemapXML(), "application/xml");
            if (m_weather == Weather::sitemapRefuses)
                return Reply::html("<p>Down</p>", 503);
            if (m_weather == Weather::sitemapTimesOut)
                sitemap.delayBeforeHead = std::chrono::milliseconds(2500);
            return sitemap;
        });
        fixture.server().route("/loop", Reply::redirect(301, "/"));
        // The sign-in page the start page sends the crawler to, on another host.
        fixture.server().route("/login", Reply::html("<!DOCTYPE html><html lang=en><head><title>"
                                                     "Sign in</title></head><body><a href=/>"
                                                     "home</a></body></html>"));
    }

    // The weather's refusals and holds fall on this page (the home page unless told).
    void setTroubledPath(std::string path) {
        const std::lock_guard lock(m_mutex);
        m_troubledPath = std::move(path);
    }
    void setWeather(Weather weather) { m_weather = weather; }
    // The sitemap lists every URL the pages link to, not only a few, so a
    // scan reaches each without the home page.
    void listEveryPage() { m_listsEveryPage = true; }

    // A scan of the site in this weather, to its end.
    ScanRecord scan(Weather weather, std::optional<std::int64_t> maxPages = std::nullopt) {
        m_weather = weather;
        ScanEngine& engine = m_fixture.engine();
        if (weather != Weather::heldForStop)
            return m_fixture.scanToEnd(
                ScanRequest{m_fixture.url("/"), std::nullopt, maxPages, std::nullopt});
        m_fixture.routeGate().close();
        const std::string id = m_fixture.start("/", maxPages).record.id;
        EXPECT_TRUE(m_fixture.routeGate().waitForArrivals(m_stops + 1));
        ++m_stops;
        EXPECT_TRUE(engine.cancel(id));
        m_fixture.routeGate().open();
        engine.waitForScan(id);
        m_weather = Weather::fair;
        return m_fixture.store().scan(id);
    }

    std::string url(const std::string& path) const { return m_fixture.server().url(path); }

private:
    // The page's own reply unless the weather troubles it: /c is held for
    // the Stop, /slow answers after its time-out, the troubled page refuses.
    void serve(const std::string& path, Reply reply) {
        m_served.push_back(path);
        m_fixture.server().route(path, [this, path, reply](const testing::ServedRequest&) {
            const Weather weather = m_weather.load();
            if (path == "/c" && weather == Weather::heldForStop)
                m_fixture.routeGate().pass();
            if (path == "/slow" && weather == Weather::slowPageTimesOut) {
                Reply late = reply;
                late.delayBeforeHead = std::chrono::milliseconds(2500);
                return late;
            }
            if (path != troubledPath())
                return reply;
            switch (weather) {
            case Weather::refuses503:
                return Reply::html("<p>Down for maintenance</p>", 503)
                    .header("Retry-After", "3600");
            // Soon, so that the pages the sitemap lists do not wait long
            // behind the limit.
            case Weather::refuses429:
                return Reply::html("<p>Slow down</p>", 429).header("Retry-After", "1");
            case Weather::refuses403:
                return Reply::html("<p>Forbidden</p>", 403);
            case Weather::sendsOffHost:
                return Reply::redirect(
                    302,
                    "http://localhost:" + std::to_string(m_fixture.server().port()) + "/login");
            case Weather::loops:
                return Reply::redirect(301, "/loop");
            case Weather::notFound:
                return Reply::html("<p>Not here</p>", 404);
            default:
                return reply;
            }
        });
    }
    std::string sitemapXML() const {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset "
                          "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
        std::vector<std::string> paths = {"/", "/a", "/b", "/listed-only"};
        if (m_listsEveryPage) {
            paths = m_served;
            paths.insert(paths.end(), {"/gone", "/behind-slow", "/canon-gone"});
        }
        for (const std::string& path : paths)
            xml += "<url><loc>" + m_fixture.server().url(path) + "</loc></url>";
        return xml + "</urlset>";
    }
    std::string troubledPath() const {
        const std::lock_guard lock(m_mutex);
        return m_troubledPath;
    }

    static Reply html(const std::string& title, const std::string& body) {
        return Reply::html("<!DOCTYPE html><html lang=en><head><title>" + title +
                           "</title><meta name=description content=\"" + title +
                           "\"></head><body><h1>" + title + "</h1>" + body + "</body></html>");
    }

    testing::ToolFixture& m_fixture;
    std::atomic<Weather> m_weather = Weather::fair;
    mutable std::mutex m_mutex;
    std::string m_troubledPath = "/";
    std::size_t m_stops = 0;
    std::vector<std::string> m_served;
    std::atomic<bool> m_listsEveryPage = false;
};

ScanDefaults quickSiteDefaults() {
    ScanDefaults defaults = testing::EngineFixture::quickDefaults();
    // /slow's answer comes after its time-out.
    defaults.crawl.requestTimeout = 1.0;
    defaults.crawl.requestDeadline = 2.0;
    return defaults;
}

std::set<std::string> codesOf(const std::vector<Finding>& findings) {
    std::set<std::string> codes;
    for (const Finding& finding : findings)
        codes.insert(std::string(rawValue(finding.code)));
    return codes;
}

std::set<std::string> codesOf(const JSONValue& list) {
    std::set<std::string> codes;
    for (const JSONValue& entry : *list.arrayValue())
        codes.insert(*entry["code"]->stringValue());
    return codes;
}

struct ScanKind {
    const char* name;
    Weather weather;
    std::optional<std::int64_t> maxPages;
};

const ScanKind whole{"whole", Weather::fair, std::nullopt};
const ScanKind limited{"limited to three pages", Weather::fair, 3};
const ScanKind stopped{"stopped", Weather::heldForStop, std::nullopt};
const ScanKind timedOut{"/slow timed out", Weather::slowPageTimesOut, std::nullopt};
const ScanKind refused503{"503 at the start", Weather::refuses503, std::nullopt};
const ScanKind refused429{"429 at the start", Weather::refuses429, std::nullopt};
const ScanKind refused403{"403 at the start", Weather::refuses403, std::nullopt};
const ScanKind offHost{"the start sent to another host", Weather::sendsOffHost, std::nullopt};
const ScanKind looped{"the start in a redirect loop", Weather::loops, std::nullopt};
const ScanKind notFound{"404 at the start", Weather::notFound, std::nullopt};
const ScanKind sitemapRefused{"the sitemap answering 503", Weather::sitemapRefuses, std::nullopt};
const ScanKind sitemapTimedOut{"the sitemap timing out", Weather::sitemapTimesOut, std::nullopt};

TEST(UnchangedSiteComparison, FindsNothingResolvedOrNewButTheScansOwnFailures) {
    const struct {
        ScanKind base;
        ScanKind head;
        std::set<std::string> resolved;
        std::set<std::string> introduced;
        // Some of what the scan that read less leaves not checked; which
        // pages a stopped scan reached depends on timing.
        std::set<std::string> notCheckedAmong;
    } rows[] = {
        {whole, whole, {}, {}, {}},
        {whole, limited, {}, {}, {"broken_internal_link", "title_duplicate", "http_client_error"}},
        {limited, whole, {}, {}, {"canonical_target_error", "image_broken"}},
        {whole, stopped, {}, {}, {}},
        {stopped, whole, {}, {}, {}},
        {whole, timedOut, {}, {"fetch_failed"}, {"broken_internal_link", "http_client_error"}},
        {timedOut, whole, {"fetch_failed"}, {}, {"image_broken", "page_has_broken_image"}},
        {whole,
         refused503,
         {},
         {"http_service_unavailable"},
         {"title_duplicate", "meta_description_duplicate"}},
        {refused503, whole, {"http_service_unavailable"}, {}, {"title_duplicate"}},
        {whole, refused429, {}, {"http_rate_limited"}, {"broken_internal_link"}},
        {whole, refused403, {}, {"http_forbidden"}, {"canonical_target_error"}},
        {whole, sitemapRefused, {}, {"sitemap_unreachable"}, {"orphan_page", "title_missing"}},
        {sitemapRefused, whole, {"sitemap_unreachable"}, {}, {"indexable_page_not_in_sitemap"}},
        {whole, sitemapTimedOut, {}, {"sitemap_unreachable"}, {"orphan_page"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.base.name) + " → " + row.head.name);
        testing::ToolFixture fixture;
        fixture.makeEngine(quickSiteDefaults());
        UnchangedSite site(fixture);
        const ScanRecord base = site.scan(row.base.weather, row.base.maxPages);
        const ScanRecord head = site.scan(row.head.weather, row.head.maxPages);

        const ScanComparison comparison = fixture.store().comparison(base.id, head.id);
        EXPECT_EQ(codesOf(comparison.resolved), row.resolved);
        EXPECT_EQ(codesOf(comparison.introduced), row.introduced);
        EXPECT_THAT(row.notCheckedAmong, IsSubsetOf(codesOf(comparison.notChecked)));
        // Only two whole scans read everything.
        EXPECT_EQ(comparison.notChecked.empty(),
                  row.base.name == whole.name && row.head.name == whole.name);

        const JSONValue answer =
            fixture.answer("compare_scans", {{"base_scan_id", base.id}, {"head_scan_id", head.id}});
        EXPECT_EQ(codesOf(*answer["resolved"]), row.resolved);
        EXPECT_EQ(codesOf(*answer["introduced"]), row.introduced);
        EXPECT_EQ(*(*answer["counts"])["not_checked"],
                  JSONValue(static_cast<std::int64_t>(comparison.notChecked.size())));
    }
}

// A start page that leads nowhere (another host, a loop, a 404) leaves the
// crawl what the sitemap lists: only what that page's answer decides may
// change (its own findings, the links pointing at it), in the store's
// comparison and in compare_scans. Where the sitemap lists every page, the
// scan still holds them all, but not the start page's links, where the
// crawl's depths and ways in begin.
TEST(UnchangedSiteComparison, AStartPageThatLeadsNowhereChangesOnlyItsOwnFindings) {
    for (const ScanKind& nowhere : {offHost, looped, notFound})
        for (const bool nowhereFirst : {false, true})
            for (const char* sitemap : {"some pages", "every page", "none"}) {
                SCOPED_TRACE(std::string(nowhere.name) + (nowhereFirst ? " first" : " second") +
                             ", a sitemap of " + sitemap);
                testing::ToolFixture fixture;
                ScanDefaults defaults = quickSiteDefaults();
                defaults.crawl.readSitemaps = sitemap != std::string_view("none");
                fixture.makeEngine(defaults);
                UnchangedSite site(fixture);
                if (sitemap == std::string_view("every page"))
                    site.listEveryPage();
                const ScanRecord first = site.scan(nowhereFirst ? nowhere.weather : Weather::fair);
                const ScanRecord second = site.scan(nowhereFirst ? Weather::fair : nowhere.weather);
                const ScanComparison comparison = fixture.store().comparison(first.id, second.id);
                EXPECT_FALSE(comparison.resolved.empty() && comparison.introduced.empty());
                for (const auto* list : {&comparison.resolved, &comparison.introduced}) {
                    for (const Finding& finding : *list) {
                        const std::vector<std::string> deciding = decidingURLs(finding).urls;
                        EXPECT_TRUE(finding.url == site.url("/") ||
                                    std::ranges::find(deciding, site.url("/")) != deciding.end())
                            << rawValue(finding.code) << " at " << finding.url;
                        // The crawl's depths and ways in start at the start page.
                        EXPECT_NE(issueTraits(finding.code).basis, IssueBasis::wholeCrawl)
                            << rawValue(finding.code) << " at " << finding.url;
                    }
                }
                // The pages only the home page links to.
                if (sitemap != std::string_view("every page")) {
                    EXPECT_THAT(
                        codesOf(comparison.notChecked),
                        ::testing::IsSupersetOf({"title_duplicate", "broken_internal_link"}));
                }
                const JSONValue answer = fixture.answer(
                    "compare_scans", {{"base_scan_id", first.id}, {"head_scan_id", second.id}});
                EXPECT_EQ(*(*answer["counts"])["resolved"],
                          JSONValue(static_cast<std::int64_t>(comparison.resolved.size())));
                EXPECT_EQ(*(*answer["counts"])["introduced"],
                          JSONValue(static_cast<std::int64_t>(comparison.introduced.size())));
            }
}

// One page whose script sets its title, scanned by real Chromium, with no
// browser to start, and served only: the JavaScript findings change only
// between two renderings; a rendering that failed is the scan's own failure.
TEST(UnchangedSiteComparison, JavaScriptFindingsChangeOnlyBetweenTwoRenderings) {
    testing::ToolFixture fixture;
    fixture.server().route(
        "/",
        Reply::html("<!DOCTYPE html><html lang=en><head><title>Served</title></head><body>"
                    "<h1>Page</h1><script>document.title = 'Rendered';</script></body></html>"));
    ScanDefaults defaults = quickSiteDefaults();
    defaults.renderJavaScript = true;
    const auto scan = [&](std::shared_ptr<HTMLRenderer> renderer, bool render) {
        fixture.makeEngine(defaults, std::move(renderer));
        return fixture.scanToEnd(ScanRequest{fixture.url("/"), std::nullopt, std::nullopt, render});
    };
    const ScanRecord rendered = scan(testing::offlineRenderer(), true);
    const ScanRecord noBrowser =
        scan(std::make_shared<ChromiumRenderer>(ChromiumRenderer::Options{},
                                                std::filesystem::path("/nonexistent/chromium")),
             true);
    const ScanRecord served = scan(testing::offlineRenderer(), false);
    const ScanRecord renderedAgain = scan(testing::offlineRenderer(), true);
    ASSERT_THAT(codesOf(fixture.store().allFindings(rendered.id)),
                ::testing::Contains("js_title_changed"));

    const struct {
        const char* name;
        const ScanRecord& base;
        const ScanRecord& head;
        std::set<std::string> resolved;
        std::set<std::string> introduced;
    } rows[] = {
        {"rendered twice", rendered, renderedAgain, {}, {}},
        {"rendered, then no browser", rendered, noBrowser, {}, {"js_render_failed"}},
        {"no browser, then rendered", noBrowser, rendered, {"js_render_failed"}, {}},
        {"rendered, then served", rendered, served, {}, {}},
        {"served, then rendered", served, rendered, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScanComparison comparison = fixture.store().comparison(row.base.id, row.head.id);
        EXPECT_EQ(codesOf(comparison.resolved), row.resolved);
        EXPECT_EQ(codesOf(comparison.introduced), row.introduced);
        // Only two renderings compare what the script did.
        if (&row.base != &rendered || &row.head != &renderedAgain) {
            EXPECT_THAT(codesOf(comparison.notChecked), ::testing::Contains("js_title_changed"));
        }
    }
}

// verify_urls against a stored scan of the unchanged site: a page that
// refuses now, or one the stored scan never reached, resolves and
// introduces nothing but its refusal, here or elsewhere.
TEST(UnchangedSiteComparison, AVerificationFindsNothingResolvedOrNewButTheRefusal) {
    const struct {
        const char* name;
        ScanKind stored;
        std::string path;
        Weather now;
        std::set<std::string> introduced;
        // The stored findings of the URL, not checked; or, where the stored
        // scan never reached it, the page's findings now, among them this.
        bool storedFindingsNotChecked;
        bool notInStoredScan;
        std::string notCheckedCode = {};
    } rows[] = {
        {"a page read again", whole, "/dup1", Weather::fair, {}, false, false},
        {"503 now", whole, "/dup1", Weather::refuses503, {"http_service_unavailable"}, true, false},
        {"429 now", whole, "/dup1", Weather::refuses429, {"http_rate_limited"}, true, false},
        {"beyond the stored page limit",
         limited,
         "/canon",
         Weather::fair,
         {},
         false,
         true,
         "canonical_points_elsewhere"},
        {"behind a start page that led nowhere",
         notFound,
         "/c",
         Weather::fair,
         {},
         false,
         true,
         "canonical_missing"},
        {"listed only by the sitemap that failed",
         sitemapRefused,
         "/listed-only",
         Weather::fair,
         {},
         false,
         true,
         "title_missing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::ToolFixture fixture;
        fixture.makeEngine(quickSiteDefaults());
        UnchangedSite site(fixture);
        const ScanRecord stored = site.scan(row.stored.weather, row.stored.maxPages);
        const std::vector<Finding> storedFindings = fixture.store().allFindings(stored.id);
        site.setTroubledPath(row.path);
        site.setWeather(row.now);

        const JSONValue answer =
            fixture.answer("verify_urls", {{"urls", JSONValue::array({site.url(row.path)})},
                                           {"scan_id", stored.id}});
        const JSONValue& result = (*answer["results"]->arrayValue())[0];
        EXPECT_EQ(codesOf(*result["resolved"]), std::set<std::string>{});
        EXPECT_EQ(codesOf(*result["introduced"]), row.introduced);
        EXPECT_EQ(codesOf(*answer["resolved_elsewhere"]), std::set<std::string>{});
        EXPECT_EQ(codesOf(*answer["introduced_elsewhere"]), std::set<std::string>{});
        std::vector<Finding> ofURL;
        for (const Finding& finding : storedFindings) {
            if (finding.url == site.url(row.path) && !isSiteCondition(finding.code))
                ofURL.push_back(finding);
        }
        if (row.storedFindingsNotChecked) {
            ASSERT_TRUE(result["not_checked"]);
            EXPECT_EQ(codesOf(*result["not_checked"]), codesOf(ofURL));
            EXPECT_EQ(codesOf(*result["remaining"]), std::set<std::string>{});
        } else if (row.notInStoredScan) {
            EXPECT_TRUE(ofURL.empty());
            ASSERT_TRUE(result["not_checked"]);
            EXPECT_THAT(codesOf(*result["not_checked"]), ::testing::Contains(row.notCheckedCode));
            EXPECT_EQ(*result["note"],
                      JSONValue(std::string(VantorelToolHandler::notInStoredScanNote)));
        } else {
            EXPECT_FALSE(result["not_checked"]);
            EXPECT_EQ(codesOf(*result["remaining"]), codesOf(ofURL));
        }
        EXPECT_EQ(result["note"] != nullptr, row.notInStoredScan);
    }
}

} // namespace
} // namespace vantorel
