// A site that raises as many issue codes as it can, scanned whole and then
// with one source failing to answer: a page, a sitemap, robots.txt of an
// origin, an agent file, the missing-page probe, a page's rendering or a
// resource. The site does not change, so every finding that appears or
// vanishes between the two scans is decided by the failing source: a
// comparison must leave it not checked, unless it is that source's own
// failure. A finding it counts as resolved or new names a code whose basis
// forgets the source.
//
// The site has two origins (https://site.test and https://shop.site.test,
// crawled with subdomains), which only a scripted transport can serve; the
// crawler, the renderer's caller and the analyzers are the real ones.

#include <Tests/Support/ScriptedRenderer.h>
#include <Tests/Support/ScriptedTransport.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/VantorelEngine/Tools/ToolTesting.h>
#include <VantorelCore/Comparison/ScanComparison.h>
#include <VantorelCore/Text/Numbers.h>

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vantorel {
namespace {

using testing::ScriptedResponse;

const std::string site = "https://site.test";
const std::string shop = "https://shop.site.test";

// The frame has a language, charset and viewport but no description or heading. A caller that
// passes no head therefore gets a page without a description, which several pages below use to
// raise meta_description_missing.
std::string pageHTML(const std::string& title, const std::string& head, const std::string& body) {
    return "<!DOCTYPE html><html lang=en><head><meta charset=utf-8><title>" + title +
           "</title><meta name=viewport content=\"width=device-width\">" + head + "</head><body>" +
           body + "</body></html>";
}

// A page with its own description, heading and some text, so that its findings come mainly from
// what the caller adds. The description is built from the title, so two pages with the same title
// share it too.
std::string described(const std::string& title, const std::string& body,
                      const std::string& head = {}) {
    return pageHTML(title, "<meta name=description content=\"About " + title + "\">" + head,
                    "<h1>" + title + "</h1><p>" + title +
                        " is a page of this small site, with enough words to read as a page "
                        "rather than a stub, and a few more for good measure.</p>" +
                        body);
}

// What the site answers for a made-up URL, and one page that serves the
// same: nothing in it reads as an error page, so only the probe tells.
const std::string missingTemplate =
    pageHTML("Site", {}, "<h1>Site</h1><p>Browse the pages of the site.</p>");

// Every answer of the site, by absolute URL; made-up URLs get the
// missing-page template.
std::map<std::string, ScriptedResponse> siteAnswers() {
    std::map<std::string, ScriptedResponse> answers;
    const auto html = [&](const std::string& path, std::string body) {
        answers[site + path] = ScriptedResponse::html(std::move(body));
    };
    // Several findings hang on this one text: the closed /private/, the line that is no rule, the
    // content signal and the groups for AI agents. It is also the only place that names news.xml,
    // so when robots.txt fails that sitemap can no longer be found through it.
    answers[site + "/robots.txt"] = ScriptedResponse::text(
        "User-agent: *\nDisallow: /private/\nContent-Signal: search=yes, ai-train=no\nthis is "
        "no rule\n\nUser-agent: GPTBot\nDisallow: /\n\nUser-agent: OAI-SearchBot\nDisallow: "
        "/\n\nSitemap: " +
            site + "/sitemap.xml\nSitemap: " + site + "/news.xml\n",
        "text/plain");
    // Most entries go wrong in a way of their own: a lastmod that is no date, a noindex page, one
    // that answers 404, one that robots.txt blocks and one whose canonical points elsewhere.
    // /orphan is listed here but linked from no page.
    answers[site + "/sitemap.xml"] = ScriptedResponse::text(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset "
        "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
        "<url><loc>" +
            site + "/</loc><lastmod>not a date</lastmod></url><url><loc>" + site +
            "/a</loc></url><url><loc>" + site + "/noindex</loc></url><url><loc>" + site +
            "/gone</loc></url><url><loc>" + site + "/private/listed</loc></url><url><loc>" + site +
            "/not-canonical</loc></url><url><loc>" + site + "/orphan</loc></url><url><loc>" + site +
            "/b</loc></url></urlset>",
        "application/xml");
    // /news-only is named nowhere else, so without this file the page is not found and its
    // findings vanish with it. /b is in both sitemaps and stays listed when one of them fails.
    answers[site + "/news.xml"] = ScriptedResponse::text(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><urlset "
        "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>" +
            site + "/news-only</loc><priority>0.9</priority><changefreq>daily</changefreq>" +
            "</url><url><loc>" + site + "/b</loc></url></urlset>",
        "application/xml");
    // Most pages of the site hang on the links of this page. It leaves out those that must depend
    // on something else: /orphan and /news-only on a sitemap, /behind-c on /c, /rendered-only on a
    // rendering, and /deep2 to /deep5 on the chain.
    html("/", described("Home",
                        "<a href=/a>a</a><a href=/b>b</a><a href=/c>c</a><a href=/dup1>1</a>"
                        "<a href=/dup2>2</a><a href=/canon>canon</a><a href=/private/x>x</a>"
                        "<a href=/old>old</a><a href=/thin>thin</a><a href=/noindex>n</a>"
                        "<a href=/soft>soft</a><a href=/js>js</a><a href=/gone>gone</a>"
                        "<a href=/deep1>deep</a><a href=/not-canonical>nc</a>"
                        "<a href=" +
                            shop +
                            "/>shop</a><a href=/Upper>upper</a><a href=''></a>"
                            "<img src=/img/broken.png alt=broken>"
                            "<img src=/img/moved.png alt=moved><script src=/app.js>"
                            "</script><link rel=stylesheet href=/style.css>",
                        "<link rel=canonical href=" + site +
                            "/><link rel=alternate hreflang=en href=" + site +
                            "/><link rel=alternate hreflang=de href=" + shop + "/de>"));
    html("/a", pageHTML("A page whose title runs on far longer than any search engine shows in "
                        "its results",
                        {}, "<p>No heading here.</p><a href=/>home</a>"));
    html("/b", pageHTML("B", {}, "<h1>B</h1><a href=/>home</a>"));
    // The only link to /behind-c. When /c fails, that page is not reached, and its empty title
    // must not count as resolved.
    html("/c", described("C", "<a href=/behind-c>behind</a>"));
    html("/behind-c", pageHTML("", {}, "<h1>Behind C</h1><a href=/>home</a>"));
    // Two pages with one title raise title_duplicate. Only /dup1 is made to fail later, so the
    // finding at /dup2 is lost through the failure of another page.
    for (const char* path : {"/dup1", "/dup2"})
        html(path, described("Same title", "<a href=/>home</a>"));
    // The canonical points to a page that answers 404, so the finding here is decided by
    // /canon-gone and not by /canon itself.
    html("/canon", described("Canon", "<a href=/>home</a>",
                             "<link rel=canonical href=" + site + "/canon-gone>"));
    html("/noindex",
         described("Noindex", "<a href=/>home</a>", "<meta name=robots content=noindex>"));
    html("/thin", pageHTML("Thin", "<meta name=description content=thin>", "<h1>Thin</h1>"));
    html("/soft", missingTemplate);
    // The script is only text and never runs: the title Rendered comes from the scripted renderer
    // in FaultySite, which also adds the only link to /rendered-only.
    html("/js", described("Served", "<a href=/>home</a><script>document.title = 'Rendered'; "
                                    "</script>"));
    html("/rendered-only", described("Rendered only", "<a href=/>home</a>"));
    // A chain in which each page is linked only from the one before, which puts /deep5 five clicks
    // from the home page. When /deep2 fails, /deep3 to /deep5 are out of reach.
    for (int depth = 1; depth <= 5; ++depth) {
        const std::string next =
            depth < 5 ? "<a href=/deep" + Text::integerText(depth + 1) + ">on</a>" : "";
        html("/deep" + Text::integerText(depth),
             described("Deep " + Text::integerText(depth), next));
    }
    html("/not-canonical", described("Not canonical", "<a href=/>home</a>",
                                     "<link rel=canonical href=" + site + "/b>"));
    html("/orphan", described("Orphan", "<a href=/>home</a>"));
    html("/news-only", pageHTML("News only", {}, "<p>Only the news sitemap lists this.</p>"));
    html("/Upper", described("Upper", "<a href=/>home</a>"));
    answers[site + "/old"] = ScriptedResponse::redirect(301, site + "/b");
    answers[site + "/gone"] = ScriptedResponse::html("<p>Gone</p>", 404);
    answers[site + "/canon-gone"] = ScriptedResponse::html("<p>Gone</p>", 404);
    answers[site + "/img/broken.png"] = ScriptedResponse::html("<p>Gone</p>", 404);
    // The moved image and the script each redirect to a second address. The sources below fail
    // that second address, so the redirect still answers and only its target does not.
    answers[site + "/img/moved.png"] = ScriptedResponse::redirect(301, site + "/img/new.png");
    answers[site + "/img/new.png"] = ScriptedResponse::text("PNG", "image/png");
    answers[site + "/app.js"] = ScriptedResponse::redirect(302, site + "/app2.js");
    answers[site + "/app2.js"] = ScriptedResponse::text("var x;", "text/javascript");
    answers[site + "/style.css"] = ScriptedResponse::text("body{}", "text/css");
    // The agent files exist on this origin only, each with the content type of its format, so a
    // failure takes away something that the whole scan had found.
    answers[site + "/llms.txt"] =
        ScriptedResponse::text("# Site\n\n> A small site.\n\n- [A](/a)\n", "text/markdown");
    answers[site + "/.well-known/api-catalog"] = ScriptedResponse::text(
        "{\"linkset\":[{\"anchor\":\"" + site + "/api\",\"service-desc\":[{\"href\":\"" + site +
            "/api.json\"}]}]}",
        "application/linkset+json");
    answers[site + "/.well-known/ai-catalog.json"] =
        ScriptedResponse::text("{\"entries\":[{\"name\":\"Site\",\"url\":\"" + site + "/mcp\"}]}",
                               "application/ai-catalog+json");
    // The second origin has rules of its own, which block a page that its home page links to. Its
    // robots.txt can therefore fail apart from the first one.
    answers[shop + "/robots.txt"] =
        ScriptedResponse::text("User-agent: *\nDisallow: /hidden\n", "text/plain");
    answers[shop + "/"] = ScriptedResponse::html(described(
        "Shop", "<a href=/hidden>hidden</a><a href=/de>de</a><a href=" + site + "/>site</a>"));
    // Its only alternate is itself, so the home page's hreflang link to it gets no link back.
    answers[shop + "/de"] = ScriptedResponse::html(described(
        "Laden", "<a href=/>home</a>", "<link rel=alternate hreflang=de href=" + shop + "/de>"));
    return answers;
}

// One source and how it fails: its URLs answer 503, or its page's
// rendering fails. `own` are the codes its failure itself raises.
struct Source {
    // Ends up in the failure message, after the word though, and in the test trace.
    std::string name;
    // Absolute URLs, compared as a whole with the address of each request.
    std::vector<std::string> urls;
    bool markdownOnly = false; // only the start URL asked for as Markdown
    bool probe = false;        // the made-up URLs
    std::string renderFails;   // this page's rendering
    // Codes skipped in both directions, since the failure's own finding appears in one comparison
    // and vanishes in the other. Left empty, no change at all may be counted.
    std::set<std::string> own;
};

// The scripted site with at most one failing source, and the engine that scans it. scan() sets the
// source, and the transport and renderer callbacks look it up for each request or rendering. All
// scans go through one fixture, so their ids can be compared in its store. The callbacks keep a
// pointer to this object, so it has to outlive the scans it starts.
class FaultySite {
public:
    FaultySite()
        : m_answers(siteAnswers()) {
        // The order decides the answer. A failing source must win over its scripted answer, and
        // the Markdown form of the home page must be tried before the map, whose entry for that
        // address is HTML.
        m_transport->answerOthers([this](const HTTPRequest& request) -> testing::ScriptedAnswer {
            const std::string url = request.url.absoluteString();
            const std::lock_guard lock(m_mutex);
            // A 503 says that the server cannot answer for now, unlike a 404, which is an answer
            // about the page. That is why a scan may draw no conclusion from it.
            if (failing(url, request))
                return ScriptedResponse::html("<p>Unavailable</p>", 503)
                    .header("Retry-After", "3600");
            if (url == site + "/" && acceptsMarkdownFirst(request))
                return ScriptedResponse::text("# Home\n\nThe home page.\n", "text/markdown");
            if (const auto found = m_answers.find(url); found != m_answers.end())
                return found->second;
            // A made-up URL, or one the site never had: the site answers 404
            // with its template, the shop 200.
            return ScriptedResponse::html(missingTemplate, url.starts_with(shop) ? 200 : 404);
        });
        m_renderer->answerOthers(
            [this](const testing::RenderCall& call) -> testing::ScriptedRender {
                const std::string url = call.baseURL.absoluteString();
                {
                    // The lock covers only the look at the failing source and is released before
                    // the document is built.
                    const std::lock_guard lock(m_mutex);
                    if (m_failing && url == m_failing->renderFails)
                        return testing::RenderFailureMessage{"Rendering timed out."};
                }
                // Only this page changes when rendered. The others get back the HTML they were
                // served, so rendering adds no difference of its own.
                if (url == site + "/js")
                    return RenderedDocument{
                        .html = described("Rendered",
                                          "<a href=/>home</a><a href=/rendered-only>r</a>")};
                return RenderedDocument{.html = call.html};
            });
    }

    // A scan of the site, whole, with `source` failing to answer.
    ScanRecord scan(const Source* source) {
        {
            // Set before the scan starts, and cleared when there is no source, which makes the
            // site whole again. The source is copied and stays set after the scan, until the next
            // call.
            const std::lock_guard lock(m_mutex);
            m_failing = source ? std::optional(*source) : std::nullopt;
        }
        ScanDefaults defaults = testing::EngineFixture::quickDefaults();
        // Without these options some sources would not be asked at all: the subdomain scope
        // reaches the shop, agent discovery fetches the agent files, and the probe asks for the
        // made-up URLs.
        defaults.renderJavaScript = true;
        defaults.crawl.scope = CrawlScope::subdomains;
        defaults.crawl.checkAgentDiscovery = true;
        defaults.crawl.probeMissingPages = true;
        m_fixture.makeEngine(defaults, m_renderer, 2, m_transport);
        return m_fixture.scanToEnd(
            ScanRequest{*URL::parse(site + "/"), CrawlScope::subdomains, std::nullopt, true});
    }

    testing::ToolFixture& fixture() { return m_fixture; }

private:
    // Call it with m_mutex held, as it reads m_failing. The kinds are tried in turn: the probe,
    // the Markdown answer, then the listed URLs.
    bool failing(const std::string& url, const HTTPRequest& request) const {
        if (!m_failing)
            return false;
        // A made-up URL cannot be listed in advance, so it is known by a part of its path, on
        // either origin.
        if (m_failing->probe && url.find("/vantorel-missing-page-") != std::string::npos)
            return true;
        // Returns at once, so the HTML of the start page still answers while its Markdown form
        // fails.
        if (m_failing->markdownOnly)
            return url == site + "/" && acceptsMarkdownFirst(request);
        // The reverse of the case above: a listed URL that fails still answers a request for
        // Markdown, which keeps the start page and its Markdown answer two separate sources.
        return std::ranges::find(m_failing->urls, url) != m_failing->urls.end() &&
               !acceptsMarkdownFirst(request);
    }
    static bool acceptsMarkdownFirst(const HTTPRequest& request) {
        // Markdown has to stand first in the header. A request that merely lists it after other
        // types gets the normal HTML.
        return request.accept && request.accept->starts_with("text/markdown");
    }

    testing::ToolFixture m_fixture;
    std::map<std::string, ScriptedResponse> m_answers;
    std::shared_ptr<testing::ScriptedTransport> m_transport =
        std::make_shared<testing::ScriptedTransport>();
    std::shared_ptr<testing::ScriptedRenderer> m_renderer =
        std::make_shared<testing::ScriptedRenderer>();
    // Guards m_failing, which scan() writes and the transport and renderer callbacks read while
    // the engine works.
    mutable std::mutex m_mutex;
    std::optional<Source> m_failing;
};

std::set<std::string> codesOf(const std::vector<Finding>& findings) {
    std::set<std::string> codes;
    for (const Finding& finding : findings)
        codes.insert(std::string(rawValue(finding.code)));
    return codes;
}

// The findings a comparison counts as resolved or new that are not the
// failing source's own, one line each.
std::vector<std::string> wronglyCounted(const ScanComparison& comparison, const Source& source,
                                        const char* direction) {
    std::vector<std::string> lines;
    // Only these two lists are examined. A finding that the comparison leaves as not checked is
    // the wanted result and so gives no line.
    for (const auto* list : {&comparison.resolved, &comparison.introduced}) {
        for (const Finding& finding : *list) {
            const std::string code(rawValue(finding.code));
            // For example, with /a failing, http_service_unavailable at /a is skipped, while a
            // title_too_long counted as resolved there gives a line.
            if (!source.own.contains(code))
                lines.push_back(code + " at " + finding.url + " counted as " +
                                (list == &comparison.resolved ? "resolved" : "new") + " " +
                                direction + ", though " + source.name +
                                " decides it and did not answer");
        }
    }
    return lines;
}

std::vector<Source> pageSources() {
    std::vector<Source> sources;
    // Not all of these answer 200 when the site is whole: /gone and /canon-gone give 404 and /old
    // a redirect. When they give 503 instead, it is no longer known whether a link or canonical to
    // them is broken.
    for (const char* path :
         {"/a", "/b", "/c", "/behind-c", "/dup1", "/canon", "/canon-gone", "/noindex", "/thin",
          "/soft", "/js", "/deep2", "/not-canonical", "/orphan", "/news-only", "/gone", "/old"})
        sources.push_back({.name = std::string("the page ") + path,
                           .urls = {site + path},
                           .own = {"http_service_unavailable"}});
    sources.push_back({.name = "the shop's home page",
                       .urls = {shop + "/"},
                       .own = {"http_service_unavailable"}});
    sources.push_back({.name = "the shop's German page",
                       .urls = {shop + "/de"},
                       .own = {"http_service_unavailable"}});
    return sources;
}

// The agent files, the Markdown answer and the probe have no codes of their own, so a single
// finding counted as resolved or new fails the test. If llms.txt does not answer,
// agent_llms_txt_found has to become not checked.
std::vector<Source> siteFileSources() {
    return {
        {.name = "the start page", .urls = {site + "/"}, .own = {"http_service_unavailable"}},
        {.name = "robots.txt", .urls = {site + "/robots.txt"}, .own = {"robots_txt_unreachable"}},
        {.name = "sitemap.xml", .urls = {site + "/sitemap.xml"}, .own = {"sitemap_unreachable"}},
        {.name = "news.xml", .urls = {site + "/news.xml"}, .own = {"sitemap_unreachable"}},
        {.name = "the shop's robots.txt",
         .urls = {shop + "/robots.txt"},
         .own = {"robots_txt_unreachable"}},
        {.name = "llms.txt", .urls = {site + "/llms.txt"}},
        {.name = "the API catalog", .urls = {site + "/.well-known/api-catalog"}},
        {.name = "the AI catalog", .urls = {site + "/.well-known/ai-catalog.json"}},
        {.name = "the Markdown answer", .markdownOnly = true},
        {.name = "the missing-page probe", .probe = true},
    };
}

std::vector<Source> renderAndResourceSources() {
    // Shared by the three resources, because a failure moves a finding from one code to another:
    // when /img/new.png answers 503, the moved image may go from image_redirects to image_broken,
    // and the page that shows it changes along with it.
    const std::set<std::string> resourceCodes = {
        "image_broken",         "page_has_broken_image",
        "image_redirects",      "page_has_redirected_image",
        "script_broken",        "page_has_broken_script",
        "script_redirects",     "page_has_redirected_script",
        "stylesheet_broken",    "page_has_broken_stylesheet",
        "stylesheet_redirects", "page_has_redirected_stylesheet"};
    return {
        {.name = "the rendering of /js", .renderFails = site + "/js", .own = {"js_render_failed"}},
        {.name = "the rendering of the home page",
         .renderFails = site + "/",
         .own = {"js_render_failed"}},
        {.name = "the moved image", .urls = {site + "/img/new.png"}, .own = resourceCodes},
        {.name = "the script", .urls = {site + "/app2.js"}, .own = resourceCodes},
        {.name = "the stylesheet", .urls = {site + "/style.css"}, .own = resourceCodes},
    };
}

// The page of a page's or a rendering's failure, which verify_urls fetches
// again while it fails.
std::optional<std::string> verifiedPage(const Source& source) {
    // Asked first, because a rendering source has no URLs to take a page from.
    if (!source.renderFails.empty())
        return source.renderFails;
    // An exact match of the set tells pages from site files and resources. The start page matches
    // as well and is verified like the others.
    if (source.own == std::set<std::string>{"http_service_unavailable"})
        return source.urls.front();
    return std::nullopt;
}

// Takes one whole scan as the base and one scan per source, and compares each pair both ways. From
// whole to failed, a lost finding could wrongly count as resolved; from failed to whole, the same
// finding could wrongly count as new.
void expectOnlyOwnFailuresChange(const std::vector<Source>& sources) {
    FaultySite faulty;
    const ScanRecord whole = faulty.scan(nullptr);
    ScanStore& store = faulty.fixture().store();
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        // The source goes on failing after this scan. The verification below depends on that, as
        // it fetches the page again from the same site.
        const ScanRecord failed = faulty.scan(&source);
        // Each line is added as a failure that does not stop the loop, so one run names every
        // wrongly counted finding of every source.
        for (const std::string& line :
             wronglyCounted(store.comparison(whole.id, failed.id), source, "after the failure"))
            ADD_FAILURE() << line;
        for (const std::string& line :
             wronglyCounted(store.comparison(failed.id, whole.id), source, "once it answered"))
            ADD_FAILURE() << line;
        // verify_urls judges the page it fetches again by the same rule.
        if (const auto page = verifiedPage(source)) {
            const VerificationReport report =
                faulty.fixture().engine().verify({*URL::parse(*page)}, whole.id, std::nullopt, {});
            // The report splits its findings into those at the checked URLs and those elsewhere.
            // They are gathered into one comparison so that the same check can judge both.
            ScanComparison verified{.resolved = report.resolvedElsewhere,
                                    .introduced = report.introducedElsewhere};
            for (const URLCheck& check : report.checks) {
                verified.resolved.insert(verified.resolved.end(), check.resolved.begin(),
                                         check.resolved.end());
                verified.introduced.insert(verified.introduced.end(), check.introduced.begin(),
                                           check.introduced.end());
            }
            for (const std::string& line : wronglyCounted(verified, source, "by verify_urls"))
                ADD_FAILURE() << line;
        }
    }
}

// The fixture raises what the cases rely on; should it stop doing so, the
// cases below would pass without testing anything.
TEST(SourceFailureComparison, TheWholeScanRaisesTheCodesTheSourcesDecide) {
    FaultySite faulty;
    const ScanRecord whole = faulty.scan(nullptr);
    // An unfinished scan would make the list below fail code by code and hide the real cause, so
    // the test stops here.
    ASSERT_EQ(whole.status, ScanStatus::completed);
    const std::set<std::string> codes = codesOf(faulty.fixture().store().allFindings(whole.id));
    // Each code has to be present, and others may be raised too. Several depend on the details of
    // the script: site_missing_pages_return_200 on the shop, which answers made-up URLs with 200,
    // and soft_404 on /soft, which serves the missing-page text.
    for (const char* code : {"title_duplicate",
                             "canonical_target_error",
                             "broken_internal_link",
                             "page_noindex",
                             "sitemap_url_noindex",
                             "sitemap_url_blocked",
                             "sitemap_url_error",
                             "sitemap_url_not_canonical",
                             "indexable_page_not_in_sitemap",
                             "orphan_page",
                             "sitemap_lastmod_invalid",
                             "robots_blocked_url_linked",
                             "soft_404",
                             "site_missing_pages_return_200",
                             "js_title_changed",
                             "click_depth_high",
                             "internal_inbound_single_link",
                             "agent_llms_txt_found",
                             "agent_api_catalog_found",
                             "agent_markdown_negotiation_supported",
                             "agent_training_disallowed",
                             "agent_content_signal_found",
                             "robots_txt_invalid_lines",
                             "image_broken",
                             "image_redirects",
                             "script_redirects",
                             "h1_missing",
                             "title_too_long",
                             "meta_description_missing"}) {
        EXPECT_TRUE(codes.contains(code)) << code;
    }
}

TEST(SourceFailureComparison, AFailingPageChangesOnlyWhatItDecides) {
    expectOnlyOwnFailuresChange(pageSources());
}

// When sitemap.xml fails, for example, /orphan is no longer listed anywhere, so its orphan_page
// finding cannot be seen and must not count as resolved.
TEST(SourceFailureComparison, AFailingSiteFileChangesOnlyWhatItDecides) {
    expectOnlyOwnFailuresChange(siteFileSources());
}

// When /js is not rendered, js_title_changed cannot be judged and /rendered-only is not found, so
// js_render_failed is the only change that may be counted.
TEST(SourceFailureComparison, AFailingRenderOrResourceChangesOnlyWhatItDecides) {
    expectOnlyOwnFailuresChange(renderAndResourceSources());
}

} // namespace
} // namespace vantorel
