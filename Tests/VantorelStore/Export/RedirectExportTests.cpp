/*
 * Checks the JSON written for a page's HTTP redirects and for its meta refresh. Each test builds a
 * PageSnapshot by hand, passes it to the exporter's make and compares toJSON with literal JSON or
 * single fields. The redirect tests cover what is derived from the recorded hops: missing targets,
 * permanence, scheme downgrades and URL normalization. The meta refresh tests cover how the served
 * and the rendered version of a page are weighed against each other to name one target and the
 * evidence for it.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/Page/PageSnapshot.h>
#include <VantorelStore/Export/MetaRefreshExport.h>
#include <VantorelStore/Export/RedirectExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;

TEST(RedirectExport, PageWithoutRedirects) {
    // With no hops there is nothing to call permanent or temporary, so permanence is null, and a
    // 200 without a stop counts as resolved.
    EXPECT_EQ(RedirectExport::make(testing::htmlPage("https://a.example/")).toJSON(),
              jsonOf(R"({"hop_count": 0, "hops": [], "final_url": "https://a.example/",
                         "final_status_code": 200, "final_status_class": "success",
                         "resolved": true, "stop_reason": null, "stop_limit": null,
                         "stop_location": null, "permanence": null})"));

    const Json noResponse =
        RedirectExport::make(testing::failedPage("https://a.example/", "Timed out.")).toJSON();
    // A failed fetch is written as status 0, not null, and is unresolved even though no redirect
    // stopped it.
    EXPECT_EQ(noResponse["final_status_code"], 0);
    EXPECT_EQ(noResponse["final_status_class"], "no_response");
    EXPECT_EQ(noResponse["resolved"], false);
}

TEST(RedirectExport, HopsWithResolvedTargetsAndAStop) {
    // The page's own status is 302 because following ended on another redirect, so the final
    // status class is "redirect" and not "success".
    PageSnapshot page = testing::htmlPage("http://a.example/x", 302);
    page.finalURL = "https://a.example/z";
    page.redirects = {
        RedirectHop{.url = "http://a.example/x", .statusCode = 301},
        RedirectHop{
            .url = "https://a.example/y", .statusCode = 302, .target = "https://a.example/z"},
    };
    // A recorded stop makes the chain unresolved; its location is the URL that was not followed,
    // which differs from final_url.
    page.redirectStop = RedirectStop{
        .reason = RedirectStop::Reason::hopLimit, .limit = 2, .location = "https://a.example/next"};
    EXPECT_EQ(RedirectExport::make(page).toJSON(),
              jsonOf(R"({"hop_count": 2, "final_url": "https://a.example/z",
                         "final_status_code": 302, "final_status_class": "redirect",
                         "resolved": false, "stop_reason": "hop_limit", "stop_limit": 2,
                         "stop_location": "https://a.example/next", "permanence": "mixed",
                         "hops": [
                           {"index": 1, "url": "http://a.example/x", "status_code": 301,
                            "permanence": "permanent", "target": "https://a.example/y",
                            "target_length": 19, "https_to_http": false,
                            "normalization": null},
                           {"index": 2, "url": "https://a.example/y", "status_code": 302,
                            "permanence": "temporary", "target": "https://a.example/z",
                            "target_length": 19, "https_to_http": false,
                            "normalization": null}]})"));
}

TEST(RedirectExport, HopPermanenceSchemeDowngradeAndNormalization) {
    // Expected values for a chain of one hop. A null normalization means the hop is not a mere
    // change of spelling of the same address.
    struct Case {
        const char* from;
        std::int64_t statusCode;
        const char* to;
        const char* permanence;
        bool httpsToHTTP;
        Json normalization;
    };
    // The first case changes three things at once and lists a label for each: http to https, an
    // added www and an added slash. Another port (8443) or another query (x=1 to x=2) is a real
    // change and gives null, and so does a hop to the identical URL. 304 is neither permanent nor
    // temporary, hence "other". The mixed-case schemes in that last case show that the downgrade
    // check ignores case.
    for (const Case& c : {
             Case{"http://a.example/p", 301, "https://www.a.example/p/", "permanent", false,
                  jsonOf(R"(["http_to_https", "www", "trailing_slash"])")},
             Case{"https://a.example/p", 308, "https://a.example/p/", "permanent", false,
                  jsonOf(R"(["trailing_slash"])")},
             Case{"http://a.example/p", 307, "https://a.example:8443/p", "temporary", false,
                  nullptr},
             Case{"https://a.example/p?x=1", 303, "https://a.example/p?x=2", "temporary", false,
                  nullptr},
             Case{"https://a.example/p", 302, "https://a.example/p", "temporary", false, nullptr},
             Case{"HTTPS://a.example/p", 304, "Http://a.example/p", "other", true, nullptr},
         }) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.to);
        PageSnapshot page = testing::htmlPage(c.from);
        page.finalURL = c.to;
        // The target is set here, so the export does not have to infer it from a following hop.
        page.redirects = {RedirectHop{.url = c.from, .statusCode = c.statusCode, .target = c.to}};
        const Json hop = RedirectExport::make(page).toJSON()["hops"][0];
        EXPECT_EQ(hop["permanence"], c.permanence);
        EXPECT_EQ(hop["https_to_http"], c.httpsToHTTP);
        EXPECT_EQ(hop["normalization"], c.normalization);
    }
}

MetaRefresh refresh(std::int64_t delay, std::optional<std::string> target, bool inHead = true) {
    return MetaRefresh{.delay = delay,
                       .target = target,
                       .content = std::to_string(delay) + (target ? ";url=" + *target : ""),
                       .inHead = inHead};
}

TEST(MetaRefreshExport, WhichRefreshRedirectsAndFromWhere) {
    const std::string finalURL = "https://a.example/";
    const std::string away = "https://a.example/away";
    // The rendered flag decides where served is stored: in page.raw for a rendered page, otherwise
    // in the page itself. The last three fields are the expected output, null where the refresh
    // does not redirect.
    struct Case {
        const char* name;
        bool rendered;
        std::optional<MetaRefresh> served;
        std::optional<MetaRefresh> renderedRefresh;
        Json redirectTarget;
        Json permanence;
        Json source;
    };
    // Delay 0 counts as permanent, while 3 and 5 seconds count as temporary. When both versions
    // redirect to different targets, the rendered one wins. A refresh found only in the served
    // HTML is still reported, but as "raw_vs_rendered", since the two versions disagree. No
    // target, or a target equal to the page's own URL, is no redirect, so all three results are
    // null.
    for (const Case& c : {
             Case{"not rendered", false, refresh(0, away), std::nullopt, away, "permanent",
                  "raw_html"},
             Case{"not rendered, delay", false, refresh(5, away), std::nullopt, away, "temporary",
                  "raw_html"},
             Case{"both the same", true, refresh(0, away), refresh(0, away), away, "permanent",
                  "raw_html"},
             Case{"both, rendered differs", true, refresh(0, away),
                  refresh(3, "https://a.example/other"), "https://a.example/other", "temporary",
                  "raw_vs_rendered"},
             Case{"only rendered", true, std::nullopt, refresh(0, away), away, "permanent",
                  "rendered_html"},
             Case{"only served", true, refresh(0, away), std::nullopt, away, "permanent",
                  "raw_vs_rendered"},
             Case{"no target", false, refresh(30, std::nullopt), std::nullopt, nullptr, nullptr,
                  nullptr},
             Case{"target is the page", true, refresh(0, finalURL), refresh(0, finalURL), nullptr,
                  nullptr, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = testing::htmlPage(finalURL);
        if (c.rendered) {
            // The rendered fixture supplies page.raw, which the next line dereferences. The order
            // matters too, as replacing the page after setting the refreshes would lose them.
            page = testing::rendered(page);
            page.raw->metaRefresh = c.served;
            page.metaRefresh = c.renderedRefresh;
        } else {
            page.metaRefresh = c.served;
        }
        const Json json = MetaRefreshExport::make(page).toJSON();
        EXPECT_EQ(json["redirect_target"], c.redirectTarget);
        EXPECT_EQ(json["permanence"], c.permanence);
        EXPECT_EQ(json["evidence_source"], c.source);
        // Each entry is present exactly when the case supplied that refresh, even if the refresh
        // does not redirect.
        EXPECT_EQ(json["served"].is_null(), !c.served);
        EXPECT_EQ(json["rendered"].is_null(), !c.renderedRefresh);
    }
}

TEST(MetaRefreshExport, EntriesOfBothVersions) {
    PageSnapshot page = testing::rendered(testing::htmlPage("https://a.example/"));
    // With inHead false the refresh still counts as a redirect; its position is only reported, as
    // in_head.
    page.raw->metaRefresh = refresh(0, "https://a.example/away", false);
    EXPECT_EQ(MetaRefreshExport::make(page).toJSON(),
              jsonOf(R"({"served": {"delay": 0, "target": "https://a.example/away",
                                    "content": "0;url=https://a.example/away",
                                    "in_head": false},
                         "rendered": null, "redirect_target": "https://a.example/away",
                         "permanence": "permanent", "evidence_source": "raw_vs_rendered"})"));

    // A page that was not rendered has no rendered entry, whatever it holds.
    PageSnapshot plain = testing::htmlPage("https://a.example/");
    plain.metaRefresh = refresh(30, std::nullopt);
    // The refresh stored on the page is listed under "served", because without rendering the
    // page's own fields describe the served HTML.
    EXPECT_EQ(MetaRefreshExport::make(plain).toJSON(),
              jsonOf(R"({"served": {"delay": 30, "target": null, "content": "30",
                                    "in_head": true},
                         "rendered": null, "redirect_target": null, "permanence": null,
                         "evidence_source": null})"));
}

} // namespace
} // namespace vantorel
