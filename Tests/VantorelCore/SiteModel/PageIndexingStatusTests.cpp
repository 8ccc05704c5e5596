#include <Tests/VantorelCore/SiteModel/SiteModelFixtures.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/Findings/Finding.h>
#include <VantorelCore/JSON/JSONText.h>
#include <VantorelCore/SiteModel/PageIndexingStatus.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Status = PageIndexingStatus::Status;
using Qualifier = PageIndexingStatus::Qualifier;
using Check = PageIndexingStatus::Check;
using Statuses = std::vector<Status>;
using Qualifiers = std::vector<Qualifier>;
using Checks = std::vector<Check>;
using testing::htmlPage;
using testing::redirectedPage;
using testing::robotsMeta;

std::string at(const std::string& path) {
    return "https://example.com" + path;
}

// Googlebot may not fetch /private/, Bingbot not /nobing/, neither /both/.
CrawlFacts factsWithRobotsTxt() {
    CrawlFacts facts;
    facts.robotsTxt =
        RobotsTxtFact{.url = at("/robots.txt"),
                      .outcome = RobotsTxtFact::Outcome::parsed,
                      .statusCode = 200,
                      .rules = RobotsTxt::fromText(
                          "User-agent: googlebot\nDisallow: /private/\nDisallow: /both/\n"
                          "\nUser-agent: bingbot\nDisallow: /nobing/\nDisallow: /both/\n")};
    return facts;
}

// A finished scan that ran every check.
CrawlFacts completeFacts() {
    CrawlFacts facts = factsWithRobotsTxt();
    facts.crawlStoppedEarly = false;
    facts.contentLength = ContentLengthHeuristics{};
    facts.linkGraph = LinkGraphHeuristics{};
    facts.linkCrawlability = true;
    return facts;
}

const PageIndexingStatus::Checks& allChecks() {
    static const CrawlFacts facts = completeFacts();
    static const PageIndexingStatus::Checks checks = PageIndexingStatus::evaluatedChecks(&facts);
    return checks;
}

PageSnapshot withRobotsMeta(PageSnapshot page, const char* content, const char* name = "robots") {
    page.robotsMetaTags = std::vector{robotsMeta(content, name)};
    return page;
}

PageSnapshot stoppedAt(PageSnapshot page, RedirectStop::Reason reason,
                       std::int64_t statusCode = 301) {
    page.statusCode = statusCode;
    page.redirectStop = RedirectStop{.reason = reason};
    return page;
}

TEST(PageIndexingStatus, PrecedenceOfOnePage) {
    const CrawlFacts facts = completeFacts();
    auto pdf = htmlPage(at("/file.pdf"));
    pdf.contentType = "application/pdf";
    auto scripted = htmlPage(at("/scripted"));
    scripted.renderedURL = at("/elsewhere");

    const struct {
        const char* name;
        PageSnapshot page;
        PageIndexingStatus::Codes codes;
        Statuses statuses;
        Qualifiers qualifiers;
        Checks notEvaluated;
    } cases[] = {
        {"plain 200", htmlPage(at("/")), {}, {Status::noExclusionDetected}, {}, {}},
        {"blocked for Googlebot with a hidden noindex",
         withRobotsMeta(htmlPage(at("/private/a")), "noindex"),
         {IssueCode::soft404},
         {Status::blockedByRobotsTxt},
         {Qualifier::noindexHiddenByRobotsTxt},
         {}},
        {"blocked and linked",
         htmlPage(at("/private/b")),
         {IssueCode::robotsBlockedURLLinked},
         {Status::blockedByRobotsTxt},
         {Qualifier::blockedButReferenced},
         {}},
        {"blocked for both", htmlPage(at("/both/x")), {}, {Status::blockedByRobotsTxt}, {}, {}},
        {"blocked for Bingbot only",
         htmlPage(at("/nobing/x"), 404),
         {},
         {Status::notFound},
         {Qualifier::bingbotBlockedOnly},
         {}},
        {"no response", htmlPage(at("/a"), 0), {}, {Status::noResponse}, {}, {}},
        {"stopped off origin",
         stoppedAt(redirectedPage(at("/r"), at("/r2")), RedirectStop::Reason::offOrigin),
         {},
         {Status::pageWithRedirect},
         {},
         {}},
        {"stopped at a private network",
         stoppedAt(redirectedPage(at("/r"), at("/r2")), RedirectStop::Reason::privateNetwork),
         {},
         {Status::pageWithRedirect},
         {},
         {}},
        {"stopped in a loop",
         stoppedAt(redirectedPage(at("/r"), at("/r2")), RedirectStop::Reason::loop),
         {},
         {Status::redirectError},
         {},
         {}},
        {"stopped without a Location",
         stoppedAt(redirectedPage(at("/r"), at("/r2")), RedirectStop::Reason::missingLocation),
         {},
         {Status::redirectError},
         {},
         {}},
        {"3xx after 10 hops",
         redirectedPage(at("/r"), at("/r2"), 10, 302),
         {},
         {Status::notEvaluated},
         {},
         {}},
        {"3xx after 11 hops",
         redirectedPage(at("/r"), at("/r2"), 11, 302),
         {},
         {Status::redirectError},
         {},
         {}},
        {"hop limit after 20 hops",
         stoppedAt(redirectedPage(at("/r"), at("/r2"), 20), RedirectStop::Reason::hopLimit),
         {},
         {Status::redirectError},
         {},
         {}},
        {"hop limit after 5 hops",
         stoppedAt(redirectedPage(at("/r"), at("/r2"), 5), RedirectStop::Reason::hopLimit),
         {},
         {Status::notEvaluated},
         {},
         {}},
        {"200 after a redirect",
         redirectedPage(at("/r"), at("/r2")),
         {},
         {Status::pageWithRedirect},
         {},
         {}},
        {"200 after a redirect with a loop finding",
         redirectedPage(at("/r"), at("/r2")),
         {IssueCode::redirectLoop},
         {Status::redirectError},
         {},
         {}},
        {"404 after a redirect",
         redirectedPage(at("/r"), at("/r2"), 1, 404),
         {},
         {Status::pageWithRedirect},
         {},
         {}},
        {"401", htmlPage(at("/a"), 401), {}, {Status::unauthorized}, {}, {}},
        {"403", htmlPage(at("/a"), 403), {}, {Status::forbidden}, {}, {}},
        {"404", htmlPage(at("/a"), 404), {}, {Status::notFound}, {}, {}},
        {"410", htmlPage(at("/a"), 410), {}, {Status::gone}, {}, {}},
        {"418", htmlPage(at("/a"), 418), {}, {Status::otherClientError}, {}, {}},
        {"429", htmlPage(at("/a"), 429), {}, {Status::rateLimited}, {}, {}},
        {"503", htmlPage(at("/a"), 503), {}, {Status::serverError}, {}, {}},
        {"500", htmlPage(at("/a"), 500), {}, {Status::serverError}, {}, {}},
        {"102", htmlPage(at("/a"), 102), {}, {Status::notEvaluated}, {}, {}},
        {"PDF", pdf, {}, {Status::noExclusionDetected}, {}, {}},
        {"noindex for Bingbot only",
         withRobotsMeta(htmlPage(at("/a")), "noindex", "bingbot"),
         {},
         {Status::noExclusionDetected},
         {Qualifier::bingbotNoindexOnly},
         {Check::soft404, Check::duplicateContent}},
        {"noindex, soft 404 and duplicate",
         withRobotsMeta(htmlPage(at("/a")), "none"),
         {IssueCode::duplicateWithoutCanonical, IssueCode::soft404},
         {Status::noindex, Status::soft404, Status::duplicateWithoutCanonical},
         {},
         {}},
        {"canonical to another URL",
         testing::withCanonical(htmlPage(at("/a")), at("/b")),
         {},
         {Status::alternateWithCanonical},
         {},
         {}},
        {"canonical to a noindex target",
         testing::withCanonical(htmlPage(at("/a")), at("/b")),
         {IssueCode::canonicalTargetNoindex},
         {Status::noExclusionDetected},
         {Qualifier::canonicalSignalsConflict},
         {}},
        {"canonical to itself",
         testing::withCanonical(htmlPage(at("/a")), at("/a")),
         {},
         {Status::noExclusionDetected},
         {},
         {}},
        {"qualifiers from findings",
         htmlPage(at("/a")),
         {IssueCode::clickDepthHigh, IssueCode::orphanPage, IssueCode::contentThin,
          IssueCode::sitemapURLNotCanonical},
         {Status::noExclusionDetected},
         {Qualifier::canonicalSignalsConflict, Qualifier::contentThin, Qualifier::orphan,
          Qualifier::clickDepthHigh},
         {}},
        {"a script navigated away",
         scripted,
         {},
         {Status::noExclusionDetected},
         {},
         {Check::soft404}},
    };
    for (const auto& c : cases) {
        const auto status = PageIndexingStatus::forPage(c.page, &facts, c.codes, allChecks());
        EXPECT_EQ(status.statuses, c.statuses) << c.name;
        EXPECT_EQ(status.status, c.statuses.front()) << c.name;
        EXPECT_EQ(status.qualifiers, c.qualifiers) << c.name;
        EXPECT_EQ(status.notEvaluated, c.notEvaluated) << c.name;
    }
}

TEST(PageIndexingStatus, ChecksAScanCouldNotEvaluate) {
    // Without crawl facts nothing is known, robots.txt included.
    const auto unknown = PageIndexingStatus::forPage(htmlPage(at("/a")), nullptr, {}, {});
    EXPECT_EQ(unknown.status, Status::noExclusionDetected);
    EXPECT_EQ(unknown.notEvaluated, (Checks{Check::robotsTxt, Check::soft404,
                                            Check::duplicateContent, Check::canonicalSignals,
                                            Check::contentThin, Check::orphan, Check::clickDepth}));
    // A finding settles its check.
    const auto settled =
        PageIndexingStatus::forPage(htmlPage(at("/a")), nullptr, {IssueCode::orphanPage}, {});
    EXPECT_EQ(settled.qualifiers, Qualifiers{Qualifier::orphan});
    EXPECT_EQ(std::count(settled.notEvaluated.begin(), settled.notEvaluated.end(), Check::orphan),
              0);

    // A robots.txt of another origin gives no verdict.
    const CrawlFacts facts = completeFacts();
    EXPECT_EQ(
        PageIndexingStatus::forPage(htmlPage("https://shop.example.com/"), &facts, {}, allChecks())
            .notEvaluated,
        Checks{Check::robotsTxt});

    // The overview's example: a scan without link-graph thresholds.
    CrawlFacts withoutLinkGraph = factsWithRobotsTxt();
    withoutLinkGraph.crawlStoppedEarly = false;
    withoutLinkGraph.contentLength = ContentLengthHeuristics{};
    const auto example = PageIndexingStatus::forPage(
        htmlPage(at("/a")), &withoutLinkGraph, {IssueCode::soft404, IssueCode::contentThin},
        PageIndexingStatus::evaluatedChecks(&withoutLinkGraph));
    EXPECT_EQ(example.summary(),
              "Soft 404 (also: Thin content) \u00B7 not evaluated: orphan, click_depth");
}

TEST(PageIndexingStatus, EvaluatedChecksOfAScan) {
    using Set = PageIndexingStatus::Checks;
    const auto with = [](auto&& change) {
        CrawlFacts facts = completeFacts();
        change(facts);
        return PageIndexingStatus::evaluatedChecks(&facts);
    };
    const Set base{Check::soft404, Check::duplicateContent, Check::canonicalSignals};
    EXPECT_EQ(PageIndexingStatus::evaluatedChecks(nullptr), Set{});
    EXPECT_EQ(with([](CrawlFacts& f) { f.crawlStoppedEarly.reset(); }), Set{});
    EXPECT_EQ(with([](CrawlFacts&) {}),
              (Set{Check::soft404, Check::duplicateContent, Check::canonicalSignals,
                   Check::contentThin, Check::orphan, Check::clickDepth}));
    auto expected = base;
    expected.insert({Check::contentThin});
    EXPECT_EQ(with([](CrawlFacts& f) { f.crawlStoppedEarly = true; }), expected);
    EXPECT_EQ(with([](CrawlFacts& f) { f.linkGraph.reset(); }), expected);
    expected.insert(Check::orphan);
    EXPECT_EQ(with([](CrawlFacts& f) { f.linkCrawlability = false; }), expected);
    EXPECT_EQ(with([](CrawlFacts& f) { f.linkCrawlability.reset(); }), expected);
    EXPECT_EQ(with([](CrawlFacts& f) {
                  f.contentLength->minWordCount = 0;
                  f.linkGraph.reset();
              }),
              base);
    EXPECT_EQ(with([](CrawlFacts& f) {
                  f.contentLength.reset();
                  f.linkGraph.reset();
              }),
              base);
}

TEST(PageIndexingStatus, StatusesOfAScan) {
    CrawlFacts facts = completeFacts();
    facts.blockedByRobots = {at("/private/listed"), at("/nobing/x"), at("/"),
                             "https://other.example/private/"};
    const std::vector<PageSnapshot> pages{htmlPage(at("/")), htmlPage(at("/a")),
                                          htmlPage(at("/a"), 500)};
    const std::vector<Finding> findings{
        Finding::make(IssueCode::siteMissingPagesReturn200, at("/a"), "", "d"),
        Finding::make(IssueCode::contentThin, at("/a"), "", "d"),
        Finding::make(IssueCode::sitemapURLBlocked, at("/private/listed"), "", "d"),
    };
    const auto byURL = PageIndexingStatus::byURL(pages, &facts, findings);
    ASSERT_EQ(byURL.size(), 5u);
    EXPECT_EQ(byURL.at(at("/")).status, Status::noExclusionDetected); // the crawled page wins
    EXPECT_EQ(byURL.at(at("/a")).qualifiers, Qualifiers{Qualifier::contentThin});
    EXPECT_EQ(byURL.at(at("/private/listed")).status, Status::blockedByRobotsTxt);
    EXPECT_EQ(byURL.at(at("/private/listed")).qualifiers,
              Qualifiers{Qualifier::blockedButReferenced});
    EXPECT_EQ(byURL.at(at("/nobing/x")).status, Status::notEvaluated);
    EXPECT_EQ(byURL.at(at("/nobing/x")).qualifiers, Qualifiers{Qualifier::bingbotBlockedOnly});
    EXPECT_TRUE(byURL.at(at("/nobing/x")).notEvaluated.empty());
    EXPECT_EQ(byURL.at("https://other.example/private/").notEvaluated, Checks{Check::robotsTxt});

    // The evaluated checks can be given; without facts no blocked URL is known.
    const auto withoutFacts =
        PageIndexingStatus::byURL(pages, nullptr, findings, PageIndexingStatus::Checks{});
    EXPECT_EQ(withoutFacts.size(), 2u);
    EXPECT_EQ(PageIndexingStatus::forBlockedURL(at("/private/x"), nullptr, {}),
              PageIndexingStatus::withLists({Status::notEvaluated}, {}, {Check::robotsTxt}));

    EXPECT_EQ(PageIndexingStatus::context(findings[1], byURL), byURL.at(at("/a")));
    EXPECT_EQ(PageIndexingStatus::context(findings[0], byURL), std::nullopt);
    EXPECT_EQ(PageIndexingStatus::context(findings[1], {}), std::nullopt);
}

TEST(PageIndexingStatus, BuildingAndSummaries) {
    const auto empty = PageIndexingStatus::withLists({}, {}, {});
    EXPECT_EQ(empty.status, Status::noExclusionDetected);
    EXPECT_EQ(empty.summary(), "No exclusion detected");
    const auto mixed = PageIndexingStatus::withLists(
        {Status::duplicateWithoutCanonical, Status::noindex, Status::noindex},
        {Qualifier::orphan, Qualifier::bingbotBlockedOnly}, {Check::clickDepth, Check::robotsTxt});
    EXPECT_EQ(mixed.status, Status::noindex);
    EXPECT_EQ(mixed.statuses, (Statuses{Status::noindex, Status::duplicateWithoutCanonical}));
    EXPECT_EQ(mixed.summary(),
              "URL marked \u2018noindex\u2019 (also: Duplicate without user-selected canonical; "
              "Blocked by robots.txt for Bingbot only; No internal links to it observed) \u00B7 "
              "not evaluated: robots_txt, click_depth");

    EXPECT_EQ(label(Status::gone), "Not found (410)");
    EXPECT_FALSE(hasGoogleLabel(Status::gone));
    EXPECT_TRUE(hasGoogleLabel(Status::notFound));
    std::vector<Status> withoutGoogleLabel;
    for (Status status : allCases<Status>()) {
        if (!hasGoogleLabel(status))
            withoutGoogleLabel.push_back(status);
    }
    EXPECT_EQ(withoutGoogleLabel, (Statuses{Status::noResponse, Status::gone, Status::rateLimited,
                                            Status::noExclusionDetected, Status::notEvaluated}));
}

TEST(PageIndexingStatus, JSONForm) {
    const auto status =
        PageIndexingStatus::withLists({Status::soft404}, {Qualifier::contentThin}, {Check::orphan});
    const auto text = writeJSON(status.toJSON());
    EXPECT_EQ(text, R"({"notEvaluated":["orphan"],"qualifiers":["content_thin"],)"
                    R"("status":"soft_404","statuses":["soft_404"]})");
    EXPECT_EQ(decodeStoredJSON<PageIndexingStatus>(text), status);
    EXPECT_EQ(writeJSON(PageIndexingStatus{}.toJSON()),
              R"({"notEvaluated":[],"qualifiers":[],"status":"no_exclusion_detected",)"
              R"("statuses":["no_exclusion_detected"]})");
    for (
        const char* broken : {
            R"({"status":"soft_404","statuses":["soft_404"],"qualifiers":[]})",
            R"({"status":"soft","statuses":["soft_404"],"qualifiers":[],"notEvaluated":[]})",
            R"({"status":"soft_404","statuses":["soft_404"],"qualifiers":["x"],"notEvaluated":[]})",
            R"({"status":"soft_404","statuses":["soft_404"],"qualifiers":[],"notEvaluated":[1]})",
        })
        EXPECT_THROW(decodeStoredJSON<PageIndexingStatus>(broken), DecodeError) << broken;
    EXPECT_NE(std::hash<PageIndexingStatus>{}(status),
              std::hash<PageIndexingStatus>{}(PageIndexingStatus{}));
}

} // namespace
} // namespace vantorel
