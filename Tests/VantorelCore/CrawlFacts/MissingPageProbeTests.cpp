/*
 * Follows a request for a page that should not exist from its answer to the report. outcomeOf()
 * turns the answer's status, its noindex signals and an off-origin flag into an outcome; that
 * outcome and the stored response then decide whether the probe yields an error page template and
 * how its summary line reads. The template and summary tests set the outcome by hand, so they do
 * not depend on the classification. The last test fixes the stored JSON form, including what may
 * be left out.
 */
#include <Tests/VantorelCore/SiteModel/SiteModelFixtures.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/CrawlFacts/MissingPageProbe.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = MissingPageProbe::Outcome;
using testing::htmlPage;
using testing::redirectedPage;
using testing::robotsMeta;

constexpr const char* origin = "https://example.com/";
constexpr const char* probeURL = "https://example.com/vantorel-missing-page-1b4e28ba-2fa1-4d3b";

// Takes the outcome from the caller instead of working it out with outcomeOf(), so each case has
// to pair a response with an outcome that fits it.
MissingPageProbe probeAnswered(PageSnapshot response, Outcome outcome) {
    return MissingPageProbe{
        .origin = origin, .url = probeURL, .outcome = outcome, .response = std::move(response)};
}

TEST(MissingPageProbe, OutcomeOfAnAnswer) {
    // Status 0 stands for no answer at all. 404 and 410 are told apart from the other 4xx codes,
    // and 429 is grouped with the 5xx codes, because neither shows how the site treats a missing
    // page. Codes outside 200 to 599, such as 102 and 600, end up as other.
    const struct {
        std::int64_t status;
        Outcome outcome;
    } cases[] = {
        {0, Outcome::noResponse},
        {200, Outcome::success},
        {204, Outcome::success},
        {301, Outcome::redirectUnresolved},
        {399, Outcome::redirectUnresolved},
        {404, Outcome::notFound},
        {410, Outcome::notFound},
        {403, Outcome::clientError},
        {400, Outcome::clientError},
        {429, Outcome::serverError},
        {500, Outcome::serverError},
        {503, Outcome::serverError},
        {102, Outcome::other},
        {600, Outcome::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingPageProbe::outcomeOf(htmlPage(probeURL, c.status), false), c.outcome)
            << c.status;
    // The off-origin flag outranks the status: the same 404 that gives notFound with false gives
    // redirectedOffOrigin with true.
    EXPECT_EQ(MissingPageProbe::outcomeOf(htmlPage(probeURL, 404), true),
              Outcome::redirectedOffOrigin);

    // Noindex in the served HTML counts although rendering removed it.
    auto servedNoindex = testing::rendered(htmlPage(probeURL));
    servedNoindex.raw->robotsMetaTags = std::vector{robotsMeta("noindex")};
    servedNoindex.robotsMetaTags = std::vector<RobotsMetaTag>{};
    EXPECT_EQ(MissingPageProbe::outcomeOf(servedNoindex, false), Outcome::successNoindex);
    // A robots header of "none" counts as noindex, so the header alone is enough without a meta
    // tag.
    auto headerNone = htmlPage(probeURL);
    headerNone.robotsHeaders = {"none"};
    EXPECT_EQ(MissingPageProbe::outcomeOf(headerNone, false), Outcome::successNoindex);
    // A noindex addressed to one named crawler leaves the outcome at plain success.
    auto otherAgent = htmlPage(probeURL);
    otherAgent.robotsMetaTags = std::vector{robotsMeta("noindex", "applebot")};
    EXPECT_EQ(MissingPageProbe::outcomeOf(otherAgent, false), Outcome::success);
}

TEST(MissingPageProbe, Templates) {
    // The hash is derived from the status, so a template can be traced to its page: 404 gives
    // "hash-404". A null title leaves the title that htmlPage() set.
    auto errorPage = [](std::int64_t status, const char* title) {
        auto page = htmlPage(probeURL, status);
        page.contentHash = "hash-" + std::to_string(status);
        if (title)
            page.title = title;
        return page;
    };
    // A 404 needs no error wording, so the title "Welcome" does not stop it from giving a
    // template.
    const auto notFound = probeAnswered(errorPage(404, "Welcome"), Outcome::notFound);
    EXPECT_EQ(notFound.missingPageTemplate(),
              (MissingPageTemplate{origin, probeURL, 404, "hash-404", EvidenceSource::rawHTML}));
    // A rendered page changes the template's source to renderedHTML; 410 is accepted just like
    // 404.
    const auto renderedNotFound =
        probeAnswered(testing::rendered(errorPage(410, nullptr)), Outcome::notFound);
    EXPECT_EQ(renderedNotFound.missingPageTemplate()->source, EvidenceSource::renderedHTML);

    // From here on, each page differs from a usable one in one respect: the content type, the hash
    // or the headings.
    auto plainText = errorPage(404, nullptr);
    plainText.contentType = "text/plain";
    auto withoutHash = errorPage(404, nullptr);
    withoutHash.contentHash.reset();
    auto errorHeading = errorPage(200, "Example Shop");
    // Both heading variants contain a level 2 "Page not found" and differ in their level 1
    // heading. Only the one whose level 1 heading reads as an error gives a template, so an error
    // phrase in a lower heading is not enough.
    errorHeading.headings = {{2, "Page not found"}, {1, "Seite nicht gefunden"}};
    auto ordinaryHeadings = errorPage(200, "Example Shop");
    ordinaryHeadings.headings = {{1, "Our products"}, {2, "Page not found"}};

    // A 404 gives a template if it is HTML and has a hash. A 200, with or without noindex, must
    // also read as an error in its title or main heading, since an ordinary page would otherwise
    // serve as the pattern for missing ones. A 500 gives none even with an error title, and
    // neither does a probe without a response.
    const struct {
        const char* name;
        MissingPageProbe probe;
        bool hasTemplate;
    } cases[] = {
        {"404 as plain text", probeAnswered(plainText, Outcome::notFound), false},
        {"404 without a hash", probeAnswered(withoutHash, Outcome::notFound), false},
        {"200 with an error title",
         probeAnswered(errorPage(200, "Oops! Page not found"), Outcome::success), true},
        {"noindex 200 with an error title",
         probeAnswered(errorPage(200, "404 | Shop"), Outcome::successNoindex), true},
        {"200 with an error heading", probeAnswered(errorHeading, Outcome::success), true},
        {"200 that reads as a page", probeAnswered(ordinaryHeadings, Outcome::success), false},
        {"500 with an error title",
         probeAnswered(errorPage(500, "Error 404"), Outcome::serverError), false},
        {"not requested",
         MissingPageProbe{
             .origin = origin, .url = probeURL, .outcome = Outcome::blockedByRobotsTxt},
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.probe.missingPageTemplate().has_value(), c.hasTemplate) << c.name;

    // The plain text 404 yields no template and is dropped, while the other two keep the order of
    // their probes: first the 200, then the 404.
    const std::vector<MissingPageProbe> probes{cases[0].probe, cases[2].probe, notFound};
    const auto templates = MissingPageProbe::templates(probes);
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0].statusCode, 200);
    EXPECT_EQ(templates[1].statusCode, 404);

    // Facts without any probe list give an empty result, and facts with one give the same
    // templates as the list passed directly.
    CrawlFacts facts;
    EXPECT_TRUE(MissingPageProbe::templates(facts).empty());
    facts.missingPageProbes = probes;
    EXPECT_EQ(MissingPageProbe::templates(facts), templates);
}

TEST(MissingPageProbe, SummaryLines) {
    // One hop that ends in status 301 at another origin: the target was noted but not requested,
    // so the line shows the redirect's own status.
    auto offOrigin = redirectedPage(probeURL, "https://other.test/landing", 1, 301);
    // The response itself is a 200; the 404 belongs to the address its scripts lead to, and the
    // summary line shows both.
    auto scripted = MissingPageProbe{
        .origin = origin,
        .url = probeURL,
        .outcome = Outcome::successJavaScriptRedirect,
        .response = htmlPage(probeURL),
        .scriptTarget = MissingPageProbe::ScriptTarget{"https://example.com/404", 404}};
    // A line is put together from the origin, the status, the redirect count and a verdict that
    // depends on the outcome. A 200 is shown without a reason phrase, and one hop reads "1
    // redirect" but three read "3 redirects". A response with status 0 reads "no response",
    // whereas a probe that holds no response reads "not requested".
    const struct {
        MissingPageProbe probe;
        const char* line;
    } cases[] = {
        {probeAnswered(htmlPage(probeURL, 404), Outcome::notFound),
         "https://example.com/: HTTP 404 Not Found (correct)"},
        {probeAnswered(htmlPage(probeURL, 403), Outcome::clientError),
         "https://example.com/: HTTP 403 Forbidden (correct)"},
        {probeAnswered(redirectedPage(probeURL, "https://example.com/home"), Outcome::success),
         "https://example.com/: HTTP 200 after 1 redirect (returns success for missing pages)"},
        {probeAnswered(redirectedPage(probeURL, "https://example.com/home", 3),
                       Outcome::successNoindex),
         "https://example.com/: HTTP 200 after 3 redirects (success, but noindex keeps it out of "
         "search)"},
        {scripted, "https://example.com/: HTTP 200 (success, but its scripts redirect to "
                   "https://example.com/404 (HTTP 404 Not Found))"},
        {probeAnswered(offOrigin, Outcome::redirectedOffOrigin),
         "https://example.com/: HTTP 301 Moved Permanently after 1 redirect (redirects to another "
         "origin (https://other.test/landing), not followed)"},
        {probeAnswered(htmlPage(probeURL, 302), Outcome::redirectUnresolved),
         "https://example.com/: HTTP 302 Found (the redirect chain didn't end)"},
        {probeAnswered(htmlPage(probeURL, 429), Outcome::serverError),
         "https://example.com/: HTTP 429 Too Many Requests (inconclusive)"},
        {probeAnswered(htmlPage(probeURL, 0), Outcome::noResponse),
         "https://example.com/: no response (inconclusive)"},
        {MissingPageProbe{.origin = origin, .url = probeURL, .outcome = Outcome::other},
         "https://example.com/: not requested (inconclusive)"},
        {MissingPageProbe{
             .origin = origin, .url = probeURL, .outcome = Outcome::blockedByRobotsTxt},
         "https://example.com/: not requested, robots.txt disallows the request"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.probe.summaryLine(), c.line);

    // An absent list and an empty one mean different things: the check did not run, or it ran and
    // found no page to start from.
    EXPECT_EQ(MissingPageProbe::summary(std::nullopt),
              "Not checked (this scan predates the check, or it was turned off)");
    EXPECT_EQ(MissingPageProbe::summary(std::vector<MissingPageProbe>{}),
              "Not checked (no page on the site answered)");
    // Lines are joined by a line break with none at the end. Index 10 is the last row, the probe
    // blocked by robots.txt.
    EXPECT_EQ(MissingPageProbe::summary(std::vector{cases[0].probe, cases[10].probe}),
              "https://example.com/: HTTP 404 Not Found (correct)\n"
              "https://example.com/: not requested, robots.txt disallows the request");
}

// A scan that crawled no page (its start page could not be reached) never
// came to the probes: neither its version nor its settings are the reason.
TEST(MissingPageProbe, SummaryOfAScanThatCrawledNoPage) {
    const MissingPageProbe probe{.origin = "https://example.com/",
                                 .url = probeURL,
                                 .outcome = MissingPageProbe::Outcome::blockedByRobotsTxt};
    struct Case {
        std::optional<std::vector<MissingPageProbe>> probes;
        std::int64_t crawledPages;
        std::string text;
    };
    // A count of zero crawled pages replaces both "Not checked" reasons, so an absent list and an
    // empty one give the same text there. With pages crawled, the two reasons differ again, and a
    // list that holds a probe is printed as its lines.
    const Case cases[] = {
        {std::nullopt, 0, "Not checked (no page was crawled)"},
        {std::nullopt, 3, "Not checked (this scan predates the check, or it was turned off)"},
        // A start URL that robots.txt disallows: nothing was requested.
        {std::vector<MissingPageProbe>{}, 0, "Not checked (no page was crawled)"},
        {std::vector<MissingPageProbe>{}, 2, "Not checked (no page on the site answered)"},
        {std::vector{probe}, 1,
         "https://example.com/: not requested, robots.txt disallows the request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MissingPageProbe::summary(c.probes, c.crawledPages), c.text);
    }
}

TEST(MissingPageProbe, JSONForm) {
    // Every optional part is filled in, and the script target has status 0, to show that zero is
    // stored and read back as a value and not treated as absent.
    auto response = htmlPage(probeURL, 200);
    response.contentHash = "abc";
    const MissingPageProbe full{.origin = origin,
                                .url = probeURL,
                                .outcome = Outcome::successJavaScriptRedirect,
                                .response = response,
                                .scriptTarget =
                                    MissingPageProbe::ScriptTarget{"https://x.test/", 0}};
    EXPECT_EQ(decodeStoredJSON<MissingPageProbe>(writeJSON(full.toJSON())), full);

    // Without a response and a script target, their keys are left out of the text instead of being
    // written as null.
    const MissingPageProbe bare{
        .origin = origin, .url = probeURL, .outcome = Outcome::blockedByRobotsTxt};
    EXPECT_EQ(writeJSON(bare.toJSON()),
              R"({"origin":"https://example.com/","outcome":"blocked_by_robots_txt",)"
              R"("url":"https://example.com/vantorel-missing-page-1b4e28ba-2fa1-4d3b"})");
    // Reading is more lenient than writing: an explicit null for the response counts as absent.
    EXPECT_EQ(decodeStoredJSON<MissingPageProbe>(
                  R"({"origin":"o","url":"u","outcome":"not_found","response":null})"),
              (MissingPageProbe{.origin = "o", .url = "u", .outcome = Outcome::notFound}));

    // An unknown outcome name, a missing origin, URL or outcome, and an incomplete script target
    // or response each make the whole probe unreadable; no part is dropped silently.
    for (const char* broken : {
             R"({"origin":"o","url":"u","outcome":"missing"})",
             R"({"origin":"o","outcome":"not_found"})",
             R"({"url":"u","outcome":"not_found"})",
             R"({"origin":"o","url":"u"})",
             R"({"origin":"o","url":"u","outcome":"not_found","scriptTarget":{"url":"x"}})",
             R"({"origin":"o","url":"u","outcome":"not_found","response":{"url":"x"}})",
         })
        EXPECT_THROW(decodeStoredJSON<MissingPageProbe>(broken), DecodeError) << broken;

    // Stored probes hold the raw value of the outcome, so each one has to lead back to the same
    // enumerator.
    for (Outcome outcome : allCases<Outcome>())
        EXPECT_EQ(fromRawValue<Outcome>(rawValue(outcome)), outcome);
    // Adding or removing an outcome fails here until the number is changed, which is a reminder to
    // extend the cases above.
    EXPECT_EQ(caseCount<Outcome>(), 11u);
}

} // namespace
} // namespace vantorel
