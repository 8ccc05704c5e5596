/*
 * Checks CrawlFacts as a stored document and as a source of robots.txt answers. The JSON tests
 * write facts to text, decode them again and compare, and they feed in damaged documents that must
 * throw DecodeError. Presence carries meaning throughout: an absent optional, a false and an empty
 * list are three different states that must survive the trip. The later tests cover the clamping
 * of thresholds, the choice of a robots.txt fact by origin, and the verdicts and explanations
 * drawn from that fact.
 */
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>
#include <VantorelCore/JSON/JSONText.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Outcome = RobotsTxtFact::Outcome;

// Rules are parsed only when text is passed. Leaving it out with Outcome::parsed gives a parsed
// fact without rules, a state the verdict test relies on.
RobotsTxtFact robotsFact(std::string url, Outcome outcome, std::int64_t status,
                         std::optional<std::string> rules = {}) {
    RobotsTxtFact fact{.url = std::move(url), .outcome = outcome, .statusCode = status};
    if (rules)
        fact.rules = RobotsTxt::fromText(*rules);
    return fact;
}

// Does only the writing half; the caller decodes the text. Escaping the slashes makes the reader
// undo those escapes in every URL.
std::string roundTrip(const CrawlFacts& facts) {
    return writeJSON(facts.toJSON(), {.escapeSlashes = true});
}

TEST(CrawlFacts, EmptyRecordJSON) {
    // Only the two required lists are written for an empty record, and the keys come out in
    // alphabetical order.
    EXPECT_EQ(writeJSON(CrawlFacts{}.toJSON()), R"({"blockedByRobots":[],"sitemaps":[]})");
    // Both lists are required when reading: neither one alone is enough, and a missing list is not
    // taken as empty.
    EXPECT_THROW(decodeStoredJSON<CrawlFacts>("{}"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<CrawlFacts>(R"({"sitemaps":[]})"), DecodeError);
    EXPECT_THROW(decodeStoredJSON<CrawlFacts>(R"({"blockedByRobots":[]})"), DecodeError);
    EXPECT_EQ(decodeStoredJSON<CrawlFacts>(R"({"sitemaps":[],"blockedByRobots":[]})"),
              CrawlFacts{});
    // A null optional reads as absent and an unknown key is ignored, so the result equals an empty
    // record.
    EXPECT_EQ(decodeStoredJSON<CrawlFacts>(
                  R"({"sitemaps":[],"blockedByRobots":[],"crawlStoppedEarly":null,"unknown":1})"),
              CrawlFacts{});
    // One kind of damage per document: a number for a boolean, a fraction for an integer, an
    // object for an array, a nested record without its member, and an outcome text that is not
    // known. An optional field with a bad value fails the whole document instead of being dropped.
    for (
        const char* bad :
        {R"({"sitemaps":[],"blockedByRobots":[],"crawlStoppedEarly":0})",
         R"({"sitemaps":[],"blockedByRobots":[],"unreadSitemapCount":1.5})",
         R"({"sitemaps":{},"blockedByRobots":[]})",
         R"({"sitemaps":[],"blockedByRobots":[],"linkGraph":{}})",
         R"({"sitemaps":[],"blockedByRobots":[],"missingPageProbes":[{"origin":"o","url":"u","outcome":"gone"}]})"})
        EXPECT_THROW(decodeStoredJSON<CrawlFacts>(bad), DecodeError) << bad;
}

TEST(CrawlFacts, OptionalFieldsStayAbsentOrPresent) {
    CrawlFacts stopped;
    // False is set, not absent, so it has to be written and has to make the record differ from an
    // empty one.
    stopped.crawlStoppedEarly = false;
    EXPECT_NE(writeJSON(stopped.toJSON()).find(R"("crawlStoppedEarly":false)"), std::string::npos);
    EXPECT_NE(stopped, CrawlFacts{});

    CrawlFacts switched;
    switched.mixedContent = true;
    EXPECT_NE(switched, CrawlFacts{});

    // A document written before the HTTPS check existed writes back without it.
    const std::string older =
        R"({"blockedByRobots":["https://a.example/x"],"crawlStoppedEarly":true,"sitemaps":[]})";
    // The text above has sorted keys and no spaces, so the writer can reproduce it exactly and
    // whole strings can be compared.
    const auto read = decodeStoredJSON<CrawlFacts>(older);
    EXPECT_EQ(read.httpsCheck, std::nullopt);
    EXPECT_EQ(writeJSON(read.toJSON()), older);
}

// Fills in every member, so that a key forgotten by either the writer or the reader breaks the
// equality or the key count below.
TEST(CrawlFacts, FullRoundTrip) {
    CrawlFacts facts;
    facts.robotsTxt = robotsFact("https://a.example/robots.txt", Outcome::parsed, 200,
                                 "User-agent: *\nDisallow: /private\nSitemap: /s.xml\n"
                                 "Content-Signal: search=yes\n");
    facts.sitemaps = {SitemapFact{.url = "https://a.example/s.xml",
                                  .source = SitemapFact::Source::robotsTxt,
                                  .statusCode = 200,
                                  .urls = {"https://a.example/"}}};
    facts.blockedByRobots = {"https://a.example/private"};
    facts.additionalRobotsTxt = {
        robotsFact("https://b.example/robots.txt", Outcome::unreachable, 0)};
    // Added afterwards because robotsFact has no parameter for it. The list was assigned just
    // above, so front() has an element to return.
    facts.additionalRobotsTxt->front().transportFailure = TransportFailure::dns;

    AgentDiscoveryProbe found{.url = "https://a.example/llms.txt",
                              .outcome = AgentDiscoveryProbe::Outcome::found,
                              .statusCode = 200,
                              .contentType = "text/markdown",
                              .byteCount = 120,
                              .truncated = false,
                              .llmsTxt = LlmsTxtSummary{.title = "Docs",
                                                        .sections = {"A"},
                                                        .sectionCount = 1,
                                                        .linkCount = 3,
                                                        .hasMarkdownStructure = true}};
    // The probes carry different summaries: llmsTxt on the first, linkset here and aiCatalog on
    // the next, while the failed one has none. Together they take each kind of summary through the
    // round trip.
    AgentDiscoveryProbe catalog{.url = "https://a.example/.well-known/api-catalog",
                                .outcome = AgentDiscoveryProbe::Outcome::found,
                                .statusCode = 200,
                                .linkset = LinksetSummary{true, 1, 4, false}};
    AgentDiscoveryProbe ai{.url = "https://a.example/.well-known/ai-catalog.json",
                           .outcome = AgentDiscoveryProbe::Outcome::found,
                           .statusCode = 200,
                           .aiCatalog = AICatalogSummary{true, "1.0", 3, 1}};
    AgentDiscoveryProbe failed{.url = "https://a.example/",
                               .outcome = AgentDiscoveryProbe::Outcome::error,
                               .statusCode = 0,
                               .fetchError = "Timed out."};
    // The members are filled by position, so the order of these four probes decides which slot
    // each one lands in.
    facts.agentDiscovery = AgentDiscoveryFacts{found, failed, catalog, ai};

    // The first probe has both a response snapshot and a script target and the second has neither,
    // so one list covers both shapes. The second must stay last, because its JSON is checked
    // through back() below.
    facts.missingPageProbes = std::vector<MissingPageProbe>{
        {.origin = "https://a.example/",
         .url = "https://a.example/vantorel-missing-page-1",
         .outcome = MissingPageProbe::Outcome::successJavaScriptRedirect,
         .response = testing_fixtures::completeSnapshot(),
         .scriptTarget = MissingPageProbe::ScriptTarget{"https://a.example/404", 404}},
        {.origin = "https://b.example/",
         .url = "https://b.example/vantorel-missing-page-2",
         .outcome = MissingPageProbe::Outcome::blockedByRobotsTxt},
    };
    facts.contentLength = ContentLengthHeuristics{};
    facts.linkGraph = LinkGraphHeuristics{2};
    facts.crawlStoppedEarly = true;
    facts.directiveVariants = true;
    facts.redirectClassification = false;
    facts.sitemapCompleteness = true;
    facts.sitemapEntries = true;
    // Present but empty, which must be written as [] and not left out; the search for that text
    // below checks it.
    facts.unreadSitemaps = std::vector<SitemapReference>{};
    facts.unreadSitemapCount = 3;
    facts.urlHygiene = URLHygieneHeuristics{};
    facts.responseSize = ResponseSizeHeuristics{};
    facts.hreflangCluster = false;
    facts.mixedContent = true;
    facts.structuredDataTypes = true;
    facts.agentPageAggregation = true;
    facts.linkCrawlability = true;
    facts.structuredDataPolicies = false;
    facts.resourceChecks = ResourceCheckReport{};
    facts.pageHygiene = true;
    facts.mixedContentSubresources = true;
    facts.httpsCheck = HTTPSCheck{.httpURL = "http://a.example/",
                                  .httpsURL = "https://a.example/",
                                  .outcome = HTTPSCheck::Outcome::httpsWorks,
                                  .statusCode = 200};

    const std::string text = roundTrip(facts);
    EXPECT_EQ(decodeStoredJSON<CrawlFacts>(text), facts);
    // The 27 are the two required lists plus 25 optional members. A new member that is set above
    // raises this number.
    EXPECT_EQ(parseStoredJSON(text).size(), 27u); // every key written
    EXPECT_NE(text.find(R"("unreadSitemaps":[])"), std::string::npos);

    // Nested records keep their own absent fields out.
    EXPECT_EQ(
        writeJSON(failed.toJSON()),
        R"({"fetchError":"Timed out.","outcome":"error","statusCode":0,"url":"https://a.example/"})");
    EXPECT_EQ(
        writeJSON(facts.missingPageProbes->back().toJSON()),
        R"({"origin":"https://b.example/","outcome":"blocked_by_robots_txt","url":"https://b.example/vantorel-missing-page-2"})");
    // Needs only url, outcome and statusCode; the fields that were absent stay absent when it is
    // written back.
    const auto probe = decodeStoredJSON<AgentDiscoveryProbe>(
        R"({"url":"u","outcome":"missing","statusCode":404})");
    EXPECT_EQ(writeJSON(probe.toJSON()), R"({"outcome":"missing","statusCode":404,"url":"u"})");
    EXPECT_THROW(
        decodeStoredJSON<AgentDiscoveryProbe>(R"({"url":"u","outcome":"absent","statusCode":404})"),
        DecodeError);
    // A nested record must be complete once it is present: a linkset holding only isLinkset is
    // rejected, not filled with defaults.
    EXPECT_THROW(
        decodeStoredJSON<AgentDiscoveryProbe>(
            R"({"url":"u","outcome":"found","statusCode":200,"linkset":{"isLinkset":true}})"),
        DecodeError);
    EXPECT_THROW(decodeStoredJSON<MissingPageProbe>(
                     R"({"origin":"o","url":"u","outcome":"success","scriptTarget":{"url":"x"}})"),
                 DecodeError);
}

TEST(CrawlFacts, ContentLengthHeuristics) {
    using Heuristics = ContentLengthHeuristics;
    EXPECT_EQ(writeJSON(Heuristics{}.toJSON()),
              R"({"minDescriptionLength":50,"minTitleLength":10,"minWordCount":50})");
    // The defaults 10, 50 and 50 belong to a newly built value. They do not fill in a missing
    // minWordCount when reading.
    EXPECT_THROW(decodeStoredJSON<Heuristics>(R"({"minTitleLength":10,"minDescriptionLength":50})"),
                 DecodeError);
    // Values are in the order title, description, words, and each is clamped by itself: -5 rises
    // to 0, 200 falls to 160 and 20000 falls to 10000.
    EXPECT_EQ((Heuristics{-5, 200, 20000}.clamped()), (Heuristics{0, 160, 10000}));
    EXPECT_EQ((Heuristics{70, 50, 50}.clamped()), (Heuristics{60, 50, 50}));
    EXPECT_EQ((Heuristics{0, 0, 0}.clamped()), (Heuristics{0, 0, 0}));
    EXPECT_EQ((Heuristics{61, 161, 10001}.clamped()), (Heuristics{60, 160, 10000}));
    // The upper limits 60, 160 and 10000 are themselves allowed; 61 below is the first title
    // length out of bounds.
    EXPECT_TRUE((Heuristics{0, 160, 10000}.isWithinBounds()));
    EXPECT_FALSE((Heuristics{10, 50, -1}.isWithinBounds()));
    EXPECT_FALSE((Heuristics{61, 50, 50}.isWithinBounds()));
    EXPECT_EQ(std::hash<Heuristics>{}(Heuristics{1, 2, 3}),
              std::hash<Heuristics>{}(Heuristics{1, 2, 3}));
    // This range is 0 to 10, so values one step outside it land on the nearest end.
    EXPECT_EQ(LinkGraphHeuristics::clamped(-1), 0);
    EXPECT_EQ(LinkGraphHeuristics::clamped(11), 10);
}

TEST(CrawlFacts, RobotsFactLookup) {
    CrawlFacts facts;
    EXPECT_TRUE(facts.robotsTxtFacts().empty());
    facts.additionalRobotsTxt = {robotsFact("https://b.example/robots.txt", Outcome::parsed, 200),
                                 robotsFact("https://c.example/robots.txt", Outcome::parsed, 200)};
    // Additional facts are listed even when there is no primary one. The size is asserted first so
    // that the index on the next line is valid.
    ASSERT_EQ(facts.robotsTxtFacts().size(), 2u);
    EXPECT_EQ(facts.robotsTxtFacts()[0]->url, "https://b.example/robots.txt");

    CrawlFacts primaryOnly;
    primaryOnly.robotsTxt = robotsFact("https://a.example/robots.txt", Outcome::parsed, 200);
    ASSERT_EQ(primaryOnly.robotsTxtFacts().size(), 1u);

    // The primary fact wins over an additional one of the same origin.
    facts.robotsTxt = robotsFact("HTTPS://A.EXAMPLE/robots.txt", Outcome::unavailable, 404);
    // Same origin as the primary fact, since 443 is the default port for https and the host's case
    // does not count. Its outcome and spelling differ, so the result shows which fact was picked.
    facts.additionalRobotsTxt->push_back(
        robotsFact("https://a.example:443/robots.txt", Outcome::unreachable, 503));
    // Path and query play no part in the lookup. The fact comes back with its URL as it was
    // stored, in upper case, not normalized.
    const auto* found = facts.robotsTxtFact(*URL::parse("https://a.example:443/x?y"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->url, "HTTPS://A.EXAMPLE/robots.txt");
    EXPECT_EQ(facts.robotsTxtFact(*URL::parse("https://d.example/")), nullptr);
}

TEST(CrawlFacts, Verdicts) {
    CrawlFacts none;
    EXPECT_EQ(none.robotsVerdict("https://a.example/", SearchCrawler::googlebot), std::nullopt);
    EXPECT_EQ(none.robotsExplanations("https://a.example/"), std::nullopt);

    CrawlFacts facts;
    // Four origins, one for each situation: a missing file, an unreachable one, a parsed one with
    // rules, and a parsed one without.
    facts.robotsTxt = robotsFact("https://a.example/robots.txt", Outcome::unavailable, 404);
    facts.additionalRobotsTxt = {
        robotsFact("https://b.example/robots.txt", Outcome::unreachable, 503),
        robotsFact("https://c.example/robots.txt", Outcome::parsed, 200,
                   "User-agent: *\nDisallow: /private/\nUser-agent: msnbot\nAllow: /\n"),
        robotsFact("https://d.example/robots.txt", Outcome::parsed, 200),
    };
    // A 404 counts as having no rules, so each crawler is allowed. There is one line per crawler,
    // Googlebot before Bingbot.
    EXPECT_EQ(facts.robotsExplanations("https://a.example/page"),
              "Allowed for Googlebot (no rule matches)\nAllowed for Bingbot (no rule matches)");

    // The opposite of the 404: an unreachable file disallows the URL. No rule is attached, so the
    // unreachable flag is what tells this apart from a matching Disallow.
    const auto unreachable = facts.robotsVerdict("https://b.example/x", SearchCrawler::bingbot);
    ASSERT_TRUE(unreachable);
    EXPECT_FALSE(unreachable->allowed);
    EXPECT_TRUE(unreachable->unreachable);
    EXPECT_EQ(unreachable->robotsURL, "https://b.example/robots.txt");
    EXPECT_EQ(unreachable->rule, std::nullopt);

    EXPECT_EQ(facts.robotsVerdict("https://c.example/private/a", SearchCrawler::googlebot),
              (RobotsVerdict{.crawler = SearchCrawler::googlebot,
                             .allowed = false,
                             .rule = RobotsTxt::Rule{false, "/private/", 2},
                             .group = "*",
                             .robotsURL = "https://c.example/robots.txt",
                             .unreachable = false}));
    EXPECT_EQ(facts.robotsExplanations("https://c.example/private/a"),
              "Disallowed for Googlebot by `Disallow: /private/` (line 2, User-agent: *)\n"
              "Allowed for Bingbot by `Allow: /` (line 4, User-agent: msnbot)");

    // A parsed fact without rules gives no verdict; neither does text that is no URL.
    EXPECT_EQ(facts.robotsVerdict("https://d.example/", SearchCrawler::googlebot), std::nullopt);
    EXPECT_EQ(facts.robotsExplanations("https://d.example/"), std::nullopt);
    EXPECT_EQ(facts.robotsVerdict("no url at all", SearchCrawler::googlebot), std::nullopt);
}

} // namespace
} // namespace vantorel
