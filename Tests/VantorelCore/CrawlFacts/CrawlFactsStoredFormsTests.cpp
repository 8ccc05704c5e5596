// The stored forms of the crawl facts and the robots.txt and sitemap records
// in them, key by key.

#include <Tests/Support/StoredFormAssertions.h>
#include <Tests/VantorelCore/Page/PageSnapshotFixtures.h>
#include <VantorelCore/CrawlFacts/CrawlFacts.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using testing::matchesStoredForm;
using testing::samplesOf;
using testing::StoredForm;
using enum testing::StoredType;

// Sample shared by several rows of the table below. The text has to keep yielding at least one
// group and at least one line problem, because the rows for RobotsTxt.Group and
// RobotsTxt.LineProblem take element 0 of those lists with at(), which throws when the list is
// empty. The managed-content comment, crawl delay, content signal and sitemap lines are there so
// that the matching parts of the record have something to store.
RobotsTxt parsedRobots() {
    RobotsTxt robots = RobotsTxt::fromText("# BEGIN Cloudflare Managed content\n"
                                           "User-agent: *\n"
                                           "Crawl-delay: 5\n"
                                           "Disallow: /private\n"
                                           "Content-Signal: search=yes, ai-train=no\n"
                                           "Sitemap: https://a.example/s.xml\n"
                                           "Unknown: value\n");
    robots.ignoredRules = {{.allow = false, .pattern = "/late", .line = 12}};
    // Larger than the one rule kept in the list. The count is a member of its own and is stored
    // under its own key, so it need not equal the list's size.
    robots.ignoredRuleCount = 3;
    return robots;
}

// Builds the facts through the same kind of Builder calls a sitemap's entries go through, instead
// of filling each counter by hand. Date{} with the crawlClock source gives the record a reference
// and a referenceSource, two of the keys that the SitemapEntryFacts row lists as optional.
SitemapEntryFacts entryFacts() {
    SitemapEntryFacts::Builder builder(Date{}, SitemapEntryFacts::ReferenceSource::crawlClock);
    // A relative location together with a lastmod that cannot be read as a date, aimed at the
    // lists that hold such values as loc and value pairs.
    builder.add("/relative", "not a date", true, true, true);
    // An absolute location with a well-formed date in the year 9999, so this entry differs from
    // the first in both its location and its lastmod.
    builder.add("https://a.example/", "9999-01-01", false, false, true);
    return builder.facts;
}

// Gives a value to every optional key that the SitemapFact row names, so one sample covers them
// all. The values are not meant to describe a possible download: the format is atom03 while the
// failure says unsupportedFormat, and URLs are listed as well. hreflangEntryCount is 4 beside a
// single stored entry, since the count is separate from the list. That single entry is also used
// as the full sample for SitemapHreflangEntry, so hreflang must stay set and non-empty. Designated
// initializers have to follow the order in which the members are declared.
SitemapFact fullSitemap() {
    return SitemapFact{
        .url = "https://a.example/s.xml",
        .source = SitemapFact::Source::robotsTxt,
        .statusCode = 200,
        .error = "Not a supported sitemap format: HTML.",
        .urls = {"https://a.example/"},
        .childSitemaps = {"https://a.example/s2.xml"},
        .finalURL = "https://a.example/sitemap.xml",
        .format = SitemapFact::Format::atom03,
        .compressed = true,
        .byteCount = 100,
        .uncompressedByteCount = 400,
        .failure = SitemapFact::Failure::unsupportedFormat,
        .detectedFormat = "HTML",
        .formatDetail = "an HTML page",
        .contentType = "text/html",
        .entryCount = 2,
        .entries = entryFacts(),
        .declaredEncoding = "ISO-8859-1",
        .hreflang =
            std::vector<SitemapHreflangEntry>{{.url = "https://a.example/",
                                               .alternates = {{.lang = "de", .href = "/de"}},
                                               .alternatesTruncated = true}},
        .hreflangEntryCount = 4,
    };
}

// Sets all 25 optional members as well as the two required lists, sitemaps and blockedByRobots. An
// optional key left out here would be absent from both CrawlFacts samples, because the other one
// is a default CrawlFacts. A new optional member therefore needs a value here, an entry in the
// CrawlFacts row below, and a matching change to the key count of 27 in the full round trip of
// CrawlFactsTests.cpp.
CrawlFacts fullCrawlFacts() {
    CrawlFacts facts;
    facts.robotsTxt = RobotsTxtFact{.url = "https://a.example/robots.txt",
                                    .outcome = RobotsTxtFact::Outcome::parsed,
                                    .statusCode = 200,
                                    .rules = parsedRobots()};
    // Nests the full sitemap sample, so writing this record also writes the nested sitemap and its
    // entries.
    facts.sitemaps = {fullSitemap()};
    facts.blockedByRobots = {"https://a.example/private"};
    // No statusCode is given, so the member keeps its default; the RobotsTxtFact row still lists
    // that key among those stored every time.
    facts.additionalRobotsTxt = std::vector<RobotsTxtFact>{
        {.url = "https://b.example/robots.txt", .outcome = RobotsTxtFact::Outcome::unavailable}};
    // One probe fills all four slots of AgentDiscoveryFacts, since the CrawlFacts row only asks
    // that agentDiscovery be an object.
    const AgentDiscoveryProbe probe{.url = "https://a.example/llms.txt",
                                    .outcome = AgentDiscoveryProbe::Outcome::missing,
                                    .statusCode = 404};
    facts.agentDiscovery = AgentDiscoveryFacts{probe, probe, probe, probe};
    facts.missingPageProbes =
        std::vector<MissingPageProbe>{{.origin = "https://a.example/",
                                       .url = "https://a.example/vantorel-missing-page-1",
                                       .outcome = MissingPageProbe::Outcome::notFound}};
    // A default-constructed value still makes the optional present, so the key is written. The
    // same holds for urlHygiene, responseSize and resourceChecks below.
    facts.contentLength = ContentLengthHeuristics{};
    facts.linkGraph = LinkGraphHeuristics{2};
    // The flags mix true and false on purpose of coverage: a stored false is a present value and
    // must not be treated like an absent key.
    facts.crawlStoppedEarly = false;
    facts.directiveVariants = true;
    facts.redirectClassification = false;
    facts.sitemapCompleteness = true;
    facts.sitemapEntries = true;
    // Uses the sitemapIndex source, which no other sample in the table has. The count of 3 set
    // next exceeds this one-element list, as the two are stored independently.
    facts.unreadSitemaps = std::vector<SitemapReference>{
        {.url = "https://a.example/s3.xml", .source = SitemapFact::Source::sitemapIndex}};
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
    return facts;
}

// One row per record type, each holding two samples where the type allows it: one with the
// optional members filled in and one with as few as possible. The pair matters because an optional
// key has to appear for the first and stay out for the second. LineProblem has no optional keys,
// so its row simply passes the same value twice. Nested types get rows of their own, since the row
// of the outer record only states that a key holds an object or an array, not what is inside it.
std::vector<StoredForm> crawlFactsForms() {
    // Kept as a named value because four rows use it: as the rules of a RobotsTxtFact, as a
    // RobotsTxt itself, and as the source of a group and a line problem. Parsing once also means
    // that those rows all describe the same text.
    const RobotsTxt robots = parsedRobots();
    // In each row, always names the keys stored whatever the sample, and ifPresent those that
    // depend on an optional member. SitemapFact shows the split: its second sample sets only url
    // and source, yet statusCode, urls and childSitemaps are still expected, while error or format
    // are not. defaultWhenMissing covers a key that is written each time but may be absent when
    // read: a RobotsTxt without contentSignals reads as one with an empty array. rawValues holds
    // paths to texts drawn from a fixed set, such as /outcome and /transportFailure.
    // CloudflareManagedMarkers has no required key, so its empty sample has nothing under always.
    return {
        {
            .record = "CrawlFacts",
            .samples = samplesOf(fullCrawlFacts(), CrawlFacts{}),
            .always = {{"sitemaps", array}, {"blockedByRobots", array}},
            .ifPresent = {{"robotsTxt", object},
                          {"additionalRobotsTxt", array},
                          {"agentDiscovery", object},
                          {"missingPageProbes", array},
                          {"contentLength", object},
                          {"linkGraph", object},
                          {"crawlStoppedEarly", boolean},
                          {"directiveVariants", boolean},
                          {"redirectClassification", boolean},
                          {"sitemapCompleteness", boolean},
                          {"sitemapEntries", boolean},
                          {"unreadSitemaps", array},
                          {"unreadSitemapCount", integer},
                          {"urlHygiene", object},
                          {"responseSize", object},
                          {"hreflangCluster", boolean},
                          {"mixedContent", boolean},
                          {"structuredDataTypes", boolean},
                          {"agentPageAggregation", boolean},
                          {"linkCrawlability", boolean},
                          {"structuredDataPolicies", boolean},
                          {"resourceChecks", object},
                          {"pageHygiene", boolean},
                          {"mixedContentSubresources", boolean},
                          {"httpsCheck", object}},
        },
        {
            .record = "RobotsTxtFact",
            .samples = samplesOf(
                RobotsTxtFact{.url = "https://a.example/robots.txt",
                              .outcome = RobotsTxtFact::Outcome::unreachable,
                              .statusCode = 0,
                              .fetchError = "Timed out.",
                              .rules = robots,
                              .redirects = std::vector<RedirectHop>{{.url = "https://a.example/",
                                                                     .statusCode = 301}},
                              .finalURL = "https://www.a.example/robots.txt",
                              .byteCount = 120,
                              .transportFailure = TransportFailure::timeout},
                RobotsTxtFact{.url = "https://a.example/robots.txt",
                              .outcome = RobotsTxtFact::Outcome::unavailable,
                              .statusCode = 404}),
            .always = {{"url", text}, {"outcome", text}, {"statusCode", integer}},
            .ifPresent = {{"fetchError", text},
                          {"rules", object},
                          {"redirects", array},
                          {"finalURL", text},
                          {"byteCount", integer},
                          {"transportFailure", text}},
            .rawValues = {"/outcome", "/transportFailure"},
        },
        {
            .record = "RobotsTxt",
            .samples = samplesOf(robots, RobotsTxt::empty()),
            .always = {{"groups", array},
                       {"sitemaps", array},
                       {"problems", array},
                       {"problemCount", integer},
                       {"ignoredRules", array},
                       {"ignoredRuleCount", integer},
                       {"contentSignals", array}},
            .ifPresent = {{"byteCount", integer}, {"cloudflareManaged", object}},
            .defaultWhenMissing = {{"contentSignals", Json::array()}},
        },
        {
            .record = "RobotsTxt.Group",
            .samples = samplesOf(robots.groups.at(0), RobotsTxt::Group{.agents = {"*"}}),
            .always = {{"agents", array}, {"rules", array}},
            .ifPresent = {{"crawlDelay", text}, {"line", integer}},
        },
        {
            .record = "RobotsTxt.Rule",
            .samples = samplesOf(RobotsTxt::Rule{.allow = true, .pattern = "/a$", .line = 3},
                                 RobotsTxt::Rule{.pattern = "/"}),
            .always = {{"allow", boolean}, {"pattern", text}},
            .ifPresent = {{"line", integer}},
        },
        {
            .record = "RobotsTxt.LineProblem",
            .samples = samplesOf(robots.problems.at(0), robots.problems.at(0)),
            .always = {{"line", integer}, {"kind", text}, {"text", text}},
            .rawValues = {"/kind"},
        },
        {
            .record = "CloudflareManagedMarkers",
            .samples =
                samplesOf(CloudflareManagedMarkers{.policyLine = 2, .beginLine = 1, .endLine = 9},
                          CloudflareManagedMarkers{}),
            .ifPresent = {{"policyLine", integer}, {"beginLine", integer}, {"endLine", integer}},
        },
        {
            .record = "SitemapFact",
            .samples = samplesOf(fullSitemap(),
                                 SitemapFact{.url = "https://a.example/sitemap.xml",
                                             .source = SitemapFact::Source::defaultLocation}),
            .always = {{"url", text},
                       {"source", text},
                       {"statusCode", integer},
                       {"urls", array},
                       {"childSitemaps", array}},
            .ifPresent = {{"error", text},
                          {"finalURL", text},
                          {"format", text},
                          {"compressed", boolean},
                          {"byteCount", integer},
                          {"uncompressedByteCount", integer},
                          {"failure", text},
                          {"detectedFormat", text},
                          {"formatDetail", text},
                          {"contentType", text},
                          {"entryCount", integer},
                          {"entries", object},
                          {"declaredEncoding", text},
                          {"hreflang", array},
                          {"hreflangEntryCount", integer}},
            .rawValues = {"/source", "/format", "/failure"},
        },
        {
            .record = "SitemapReference",
            .samples = samplesOf(SitemapReference{.url = "https://a.example/s.xml",
                                                  .source = SitemapFact::Source::robotsTxt},
                                 SitemapReference{.url = "https://a.example/s.xml"}),
            .always = {{"url", text}, {"source", text}},
            .rawValues = {"/source"},
        },
        {
            .record = "ContentLengthHeuristics",
            .samples = samplesOf(ContentLengthHeuristics{20, 70, 300}, ContentLengthHeuristics{}),
            .always = {{"minTitleLength", integer},
                       {"minDescriptionLength", integer},
                       {"minWordCount", integer}},
        },
        {
            .record = "SitemapEntryFacts",
            .samples = samplesOf(entryFacts(), SitemapEntryFacts{}),
            .always = {{"lastmodCount", integer},
                       {"invalidLastmodCount", integer},
                       {"invalidLastmods", array},
                       {"futureLastmodCount", integer},
                       {"futureLastmods", array},
                       {"distinctLastmodCount", integer},
                       {"timedLastmodCount", integer},
                       {"lastmodsAtReferenceCount", integer},
                       {"priorityCount", integer},
                       {"changefreqCount", integer},
                       {"relativeLocCount", integer},
                       {"relativeLocs", array}},
            .ifPresent = {{"identicalLastmod", text},
                          {"reference", text},
                          {"referenceSource", text}},
            .rawValues = {"/referenceSource"},
        },
        {
            .record = "SitemapEntryValue",
            .samples = samplesOf(SitemapEntryValue{.loc = "/a", .value = "2024-13-01"},
                                 SitemapEntryValue{}),
            .always = {{"loc", text}, {"value", text}},
        },
        {
            .record = "SitemapHreflangEntry",
            .samples = samplesOf(fullSitemap().hreflang->front(),
                                 SitemapHreflangEntry{.url = "https://a.example/"}),
            .always = {{"url", text}, {"alternates", array}},
            .ifPresent = {{"alternatesTruncated", boolean}},
        },
    };
}

TEST(CrawlFactsStoredForms, KeysAreWrittenAndReadAsTheirFormsSay) {
    // A non-fatal check in a loop, so a mismatch in one record does not hide those in later rows.
    // The record name is added to the message because each row fails on the same source line.
    for (const auto& form : crawlFactsForms())
        EXPECT_TRUE(matchesStoredForm(form)) << form.record;
}

} // namespace
} // namespace vantorel
