/*
 * Tests the export of a probe, a request for a made-up URL that shows how a site answers for
 * missing pages. probe() wraps an outcome and an optional response, errorPage() supplies a typical
 * HTML answer, and make() turns both into one flat record. Values from the response are null when
 * there is none, and values read from HTML are also null when the answer was not measured HTML.
 * The final test covers exports(), which converts the whole list held by the crawl facts.
 */
#include <Tests/Support/AnalysisFixtures.h>
#include <Tests/VantorelStore/Export/ExportTesting.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelStore/Export/MissingPageProbeExport.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::jsonOf;
using Outcome = MissingPageProbe::Outcome;

// Shared by both helpers, so the requested URL and the final URL of an answer without redirects
// are equal.
const std::string probeURL = "https://a.example/vantorel-missing-page-1";

// Outcome and response are set independently, so a test can combine an outcome with no response at
// all. The script target stays unset.
MissingPageProbe probe(Outcome outcome, std::optional<PageSnapshot> response) {
    return MissingPageProbe{.origin = "https://a.example/",
                            .url = probeURL,
                            .outcome = outcome,
                            .response = std::move(response)};
}

// The headings begin with a level 2 entry and hold two of level 1, so the exported h1 has to be
// the first of level 1, "Not found", and not simply the first heading.
PageSnapshot errorPage(std::int64_t statusCode) {
    PageSnapshot page = testing::htmlPage(probeURL, statusCode);
    page.title = "Page not found";
    page.headings = {{2, "Oops"}, {1, "Not found"}, {1, "Second"}};
    page.textLength = 120;
    page.contentHash = "abc";
    return page;
}

TEST(MissingPageProbeExport, HTMLAnswer) {
    EXPECT_EQ(MissingPageProbeExport::make(probe(Outcome::notFound, errorPage(404))).toJSON(),
              jsonOf(R"({"origin": "https://a.example/",
                         "url": "https://a.example/vantorel-missing-page-1",
                         "outcome": "not_found", "returns_success_for_missing_pages": false,
                         "status_code": 404, "status_class": "not_found",
                         "final_url": "https://a.example/vantorel-missing-page-1",
                         "redirects": [], "content_type": "text/html", "fetch_error": null,
                         "transport_failure": null, "title": "Page not found",
                         "h1": "Not found", "text_length": 120, "values_source": "raw_html",
                         "noindex": false, "rendered_url": null, "script_target": null,
                         "template_usable": true})"));
}

// Null fills the fields that describe a response, but redirects is an empty list and the two flags
// are false, so their types do not change.
TEST(MissingPageProbeExport, NoResponse) {
    MissingPageProbe blocked = probe(Outcome::blockedByRobotsTxt, std::nullopt);
    // The script target belongs to the probe and not to the response, so it is exported even for a
    // blocked request.
    blocked.scriptTarget = MissingPageProbe::ScriptTarget{"https://a.example/404", 404};
    EXPECT_EQ(MissingPageProbeExport::make(blocked).toJSON(),
              jsonOf(R"({"origin": "https://a.example/",
                         "url": "https://a.example/vantorel-missing-page-1",
                         "outcome": "blocked_by_robots_txt",
                         "returns_success_for_missing_pages": false, "status_code": null,
                         "status_class": null, "final_url": null, "redirects": [],
                         "content_type": null, "fetch_error": null, "transport_failure": null,
                         "title": null, "h1": null, "text_length": null, "values_source": null,
                         "noindex": null, "rendered_url": null,
                         "script_target": {"url": "https://a.example/404", "status_code": 404},
                         "template_usable": false})"));
}

// Runs over all outcomes, so a newly added one is covered without a change here. An answer of
// successNoindex gives false, since the flag asks for plain success.
TEST(MissingPageProbeExport, OnlySuccessReturnsSuccess) {
    for (const auto outcome : allCases<Outcome>()) {
        SCOPED_TRACE(rawValue(outcome));
        // No response is passed, which shows that the flag follows from the outcome alone.
        EXPECT_EQ(MissingPageProbeExport::make(probe(outcome, std::nullopt))
                      .returnsSuccessForMissingPages,
                  outcome == Outcome::success);
    }
}

// The recorded kind comes first, then the error text, then other, the same order as in the page
// status export.
TEST(MissingPageProbeExport, TransportFailure) {
    struct Case {
        const char* name;
        std::optional<TransportFailure> recorded;
        std::string fetchError;
        const char* expected;
    };
    for (const Case& c : {
             Case{"recorded", TransportFailure::dns, "whatever", "dns"},
             Case{"from the fetch error", std::nullopt, "Host not found (DNS).", "dns"},
             Case{"unknown text", std::nullopt, "odd", "other"},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot failed = testing::failedPage(probeURL, c.fetchError);
        failed.transportFailure = c.recorded;
        const Json json = MissingPageProbeExport::make(probe(Outcome::noResponse, failed)).toJSON();
        EXPECT_EQ(json["transport_failure"], c.expected);
        // A failed fetch still has a response record, so the status is 0 with the class
        // no_response. A blocked probe has no record and exports null for both.
        EXPECT_EQ(json["status_code"], 0);
        EXPECT_EQ(json["status_class"], "no_response");
    }
}

// The content type must be HTML or XHTML and a text length must be recorded. A length of 0 is a
// valid measurement, as the XHTML row shows, while an absent length turns all five values to null.
TEST(MissingPageProbeExport, HTMLValuesOnlyForMeasuredHTML) {
    struct Case {
        const char* name;
        std::optional<std::string> contentType;
        std::optional<std::int64_t> textLength;
        bool html;
    };
    for (const Case& c : {
             Case{"HTML", "text/html", 120, true},
             Case{"XHTML", "application/xhtml+xml", 0, true},
             Case{"no text length", "text/html", std::nullopt, false},
             Case{"plain text", "text/plain", 120, false},
             Case{"no content type", std::nullopt, 120, false},
         }) {
        SCOPED_TRACE(c.name);
        PageSnapshot page = errorPage(200);
        page.contentType = c.contentType;
        page.textLength = c.textLength;
        const Json json = MissingPageProbeExport::make(probe(Outcome::success, page)).toJSON();
        // The five keys switch together, so a single flag per row is enough. The key is added to
        // the message because the trace names only the row.
        for (const char* key : {"title", "h1", "text_length", "values_source", "noindex"})
            EXPECT_EQ(json[key].is_null(), !c.html) << key;
    }

    // The served HTML says noindex, the rendered document does not.
    PageSnapshot rendered = testing::rendered(errorPage(200));
    // Only the served version carries the tag, yet noindex is exported as true: one of the two
    // versions is enough. The source of the values is still rendered_html.
    rendered.raw->robotsMetaTags = std::vector{testing::robotsMeta("noindex")};
    rendered.renderedURL = "https://a.example/#/404";
    // With no level 1 heading in the rendered document h1 is null; the subheading does not take
    // its place.
    rendered.headings = {{2, "Only a subheading"}};
    rendered.redirects = {RedirectHop{.url = "https://a.example/old", .statusCode = 301}};
    const Json json =
        MissingPageProbeExport::make(probe(Outcome::successNoindex, rendered)).toJSON();
    EXPECT_EQ(json["noindex"], true);
    EXPECT_EQ(json["values_source"], "rendered_html");
    EXPECT_EQ(json["rendered_url"], "https://a.example/#/404");
    EXPECT_EQ(json["h1"], nullptr);
    EXPECT_EQ(json["redirects"],
              jsonOf(R"([{"url": "https://a.example/old", "status_code": 301}])"));
}

// An unset list gives no result, an empty list gives an empty one, so "not probed" and "nothing to
// show" stay apart.
TEST(MissingPageProbeExport, ExportsOfTheFacts) {
    CrawlFacts facts;
    EXPECT_FALSE(MissingPageProbeExport::exports(facts));
    facts.missingPageProbes = std::vector<MissingPageProbe>{};
    EXPECT_EQ(MissingPageProbeExport::exports(facts), std::vector<MissingPageProbeExport>{});
    facts.missingPageProbes =
        std::vector{probe(Outcome::notFound, errorPage(404)), probe(Outcome::other, std::nullopt)};
    const auto views = MissingPageProbeExport::exports(facts);
    // Stops the test on a wrong size, because the next line reads the second entry.
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[1].outcome, Outcome::other);
}

} // namespace
} // namespace vantorel
