/*
 * Tests which pages a sitemap may list. Coverage is built once from the crawl facts and gives each
 * sitemap its scopes: the directory of its address, that of its final address after a redirect,
 * and the whole origin of a parsed robots.txt that leads to it directly or through indexes.
 * sitemapMayList() and violations() judge URLs against those scopes, and the lists of read and
 * unread sitemaps use them to pick the sitemaps that could hold a given page.
 */
#include <VantorelCore/CrawlFacts/SitemapCoverage.h>

#include <gtest/gtest.h>

namespace vantorel {
namespace {

using Basis = SitemapScope::Basis;
using Source = SitemapFact::Source;
using Violation = SitemapScope::Violation;
using ListedViolation = SitemapCoverage::ListedViolation;

// The format follows from the children: any child makes it an index, otherwise it is a URL set.
// Status 200 makes it count as fetched, and tests that need a failed one change it afterwards.
SitemapFact sitemap(std::string url, Source source, std::vector<std::string> urls = {},
                    std::vector<std::string> children = {}) {
    const auto format =
        children.empty() ? SitemapFact::Format::xmlURLSet : SitemapFact::Format::xmlSitemapIndex;
    return SitemapFact{.url = std::move(url),
                       .source = source,
                       .statusCode = 200,
                       .urls = std::move(urls),
                       .childSitemaps = std::move(children),
                       .format = format};
}

// The rules are parsed from the text whatever the outcome is, so only the outcome tells coverage
// whether to use them.
RobotsTxtFact robots(std::string url, std::string text,
                     RobotsTxtFact::Outcome outcome = RobotsTxtFact::Outcome::parsed) {
    return RobotsTxtFact{.url = std::move(url),
                         .outcome = outcome,
                         .statusCode = outcome == RobotsTxtFact::Outcome::parsed ? 200 : 404,
                         .rules = RobotsTxt::fromText(text)};
}

// Has no trailing slash, so paths are appended directly and it equals the origin stored in a
// scope.
const std::string origin = "https://example.com";

TEST(SitemapCoverage, RootSitemapCoversTheOrigin) {
    CrawlFacts facts;
    facts.robotsTxt = robots(origin + "/robots.txt", "Sitemap: " + origin + "/sitemap.xml\n");
    facts.sitemaps = {sitemap(origin + "/sitemap.xml", Source::robotsTxt)};
    const SitemapCoverage coverage(facts);
    // The robots.txt line would grant the whole origin too, but the root location already does, so
    // a single scope remains and its basis is the location.
    EXPECT_EQ(coverage.scopes(origin + "/sitemap.xml"),
              (std::vector<SitemapScope>{{origin, "/", Basis::location}}));
    EXPECT_TRUE(coverage.sitemapMayList(origin + "/sitemap.xml", origin + "/any/path"));
    // The scheme is part of the origin, so http is outside an https scope, and a relative address
    // is not resolved against the sitemap.
    EXPECT_FALSE(coverage.sitemapMayList(origin + "/sitemap.xml", "http://example.com/"));
    EXPECT_FALSE(coverage.sitemapMayList(origin + "/sitemap.xml", "/relative"));
}

TEST(SitemapCoverage, DirectorySitemapViolations) {
    CrawlFacts facts;
    // The scope is /blog/ on https and the default port. /blog/ and /blog/post fit, and so does
    // the address with :443, since that is the default port of https.
    facts.sitemaps = {
        sitemap(origin + "/blog/sitemap.xml", Source::sitemapIndex,
                {origin + "/blog/", origin + "/blog/post", origin + "/blog", origin + "/Blog/post",
                 "http://example.com/blog/a", "https://www.example.com/blog/a",
                 "https://example.com:8443/blog/a", "https://example.com:443/blog/b",
                 "/blog/relative", "mailto:someone@example.com", "ftp://example.com/blog/x",
                 "https:///blog/x", origin + "/blog"})};
    const SitemapCoverage coverage(facts);
    // The result names the first part that does not fit and keeps the listed order. /blog lacks
    // the final slash, so it is outside /blog/, and although listed twice it is reported once.
    // Paths are compared with their case, which excludes /Blog/post. Addresses that are relative,
    // lack a host or use another scheme than http or https are all notHTTP.
    EXPECT_EQ(coverage.violations(facts.sitemaps[0]),
              (std::vector<ListedViolation>{
                  {origin + "/blog", Violation::path},
                  {origin + "/Blog/post", Violation::path},
                  {"http://example.com/blog/a", Violation::scheme},
                  {"https://www.example.com/blog/a", Violation::host},
                  {"https://example.com:8443/blog/a", Violation::port},
                  {"/blog/relative", Violation::notHTTP},
                  {"mailto:someone@example.com", Violation::notHTTP},
                  {"ftp://example.com/blog/x", Violation::notHTTP},
                  {"https:///blog/x", Violation::notHTTP},
              }));
}

TEST(SitemapCoverage, RedirectedSitemapCoversBothDirectories) {
    CrawlFacts facts;
    // The three pages lie in the old directory, the new one and neither, so only /c/3 should be
    // reported.
    auto moved = sitemap(origin + "/a/sitemap.xml", Source::sitemapIndex,
                         {origin + "/a/1", origin + "/b/2", origin + "/c/3"});
    moved.finalURL = origin + "/b/sitemap.xml";
    facts.sitemaps = {moved};
    const SitemapCoverage coverage(facts);
    // The scope of the original address comes before that of the final one; the off-origin check
    // below relies on this order.
    EXPECT_EQ(coverage.scopes(moved.url),
              (std::vector<SitemapScope>{{origin, "/a/", Basis::location},
                                         {origin, "/b/", Basis::location}}));
    EXPECT_TRUE(coverage.sitemapMayList(moved.url, origin + "/b/x"));
    EXPECT_EQ(coverage.violations(moved),
              (std::vector<ListedViolation>{{origin + "/c/3", Violation::path}}));
    // An off-origin URL is judged against the last scope: the final address's.
    auto offOrigin = moved;
    offOrigin.urls = {"https://other.example/a/1"};
    EXPECT_EQ(coverage.violations(offOrigin),
              (std::vector<ListedViolation>{{"https://other.example/a/1", Violation::host}}));
}

TEST(SitemapCoverage, RobotsScopesReachThroughIndexesAndCycles) {
    CrawlFacts facts;
    facts.robotsTxt = robots(origin + "/robots.txt", "Sitemap: /indexes/root.xml\n");
    // The path runs from root.xml through mid.xml to x.xml, while x.xml stands before mid.xml in
    // the list, so the result must not depend on list order. mid.xml also points back to root.xml,
    // so the walk has to stop at sitemaps it has already visited.
    facts.sitemaps = {
        sitemap(origin + "/indexes/root.xml", Source::robotsTxt, {},
                {origin + "/indexes/deeper/mid.xml"}),
        sitemap(origin + "/feeds/x.xml", Source::sitemapIndex, {origin + "/anywhere/page"}),
        sitemap(origin + "/indexes/deeper/mid.xml", Source::sitemapIndex, {},
                {origin + "/feeds/x.xml", origin + "/indexes/root.xml", origin + "/unread.xml"}),
        sitemap(origin + "/lonely/s.xml", Source::sitemapIndex, {origin + "/elsewhere"}),
    };
    facts.unreadSitemaps =
        std::vector<SitemapReference>{{origin + "/unread.xml", Source::sitemapIndex}};
    facts.unreadSitemapCount = 1;
    const SitemapCoverage coverage(facts);
    EXPECT_TRUE(coverage.sitemapMayList(origin + "/feeds/x.xml", origin + "/anywhere/page"));
    EXPECT_TRUE(coverage.violations(facts.sitemaps[1]).empty());
    // The sitemap's own directory comes first, then the origin of the robots.txt at the start of
    // the chain.
    EXPECT_EQ(coverage.scopes(origin + "/feeds/x.xml"),
              (std::vector<SitemapScope>{{origin, "/feeds/", Basis::location},
                                         {origin, "/", Basis::robotsTxt}}));
    // The grant also reaches a sitemap that was only referenced and never read, so pages can be
    // matched to it as well.
    EXPECT_TRUE(coverage.anchors.contains(origin + "/unread.xml"));
    // A sitemap no robots.txt line reaches keeps its own directory only.
    EXPECT_FALSE(coverage.sitemapMayList(origin + "/lonely/s.xml", origin + "/elsewhere"));
    EXPECT_EQ(coverage.violations(facts.sitemaps[3]),
              (std::vector<ListedViolation>{{origin + "/elsewhere", Violation::path}}));
}

TEST(SitemapCoverage, DeclaredAndRobotsSourcedSitemaps) {
    // A relative Sitemap line is resolved against the robots.txt URL; an
    // additional robots.txt of another origin declares a cross-origin sitemap.
    CrawlFacts facts;
    facts.robotsTxt = robots(origin + "/robots.txt", "Sitemap: /maps/s.xml\n");
    facts.additionalRobotsTxt = {
        robots("https://other.example/robots.txt", "Sitemap: https://example.com/cross/s.xml\n")};
    facts.sitemaps = {
        sitemap(origin + "/maps/s.xml", Source::sitemapIndex, {origin + "/top"}),
        sitemap(origin + "/cross/s.xml", Source::sitemapIndex, {"https://other.example/p"}),
        // Written differently from every Sitemap line, but found through robots.txt.
        sitemap(origin + "/MAPS/t.xml", Source::robotsTxt, {origin + "/top"}),
    };
    const SitemapCoverage coverage(facts);
    EXPECT_TRUE(coverage.sitemapMayList(origin + "/maps/s.xml", origin + "/top"));
    // The grant covers the origin of the robots.txt that declares the sitemap, not the origin that
    // hosts it. So /cross/s.xml may list pages of other.example, but on its own origin it stays
    // limited to /cross/, and /top is refused.
    EXPECT_TRUE(coverage.sitemapMayList(origin + "/cross/s.xml", "https://other.example/p"));
    EXPECT_FALSE(coverage.sitemapMayList(origin + "/cross/s.xml", origin + "/top"));
    // No Sitemap line matches this address, so the whole-origin scope comes from its recorded
    // source alone.
    EXPECT_TRUE(coverage.sitemapMayList(origin + "/MAPS/t.xml", origin + "/top"));
    EXPECT_EQ(coverage.scopes(origin + "/cross/s.xml"),
              (std::vector<SitemapScope>{{origin, "/cross/", Basis::location},
                                         {"https://other.example", "/", Basis::robotsTxt}}));

    // robots.txt that was not parsed hands out nothing.
    for (const auto outcome :
         {RobotsTxtFact::Outcome::unavailable, RobotsTxtFact::Outcome::unreachable}) {
        // The copied rules still contain the Sitemap line; only the outcome changes.
        CrawlFacts unparsed = facts;
        unparsed.robotsTxt->outcome = outcome;
        // The second robots.txt is still marked as parsed and would give /cross/s.xml an anchor,
        // so it is removed for the check on empty anchors.
        unparsed.additionalRobotsTxt.reset();
        const SitemapCoverage none(unparsed);
        // Even the sitemap whose source is robots.txt gets no anchor here, so a source counts only
        // together with a parsed robots.txt.
        EXPECT_TRUE(none.anchors.empty());
        EXPECT_FALSE(none.sitemapMayList(origin + "/maps/s.xml", origin + "/top"));
    }
}

TEST(SitemapCoverage, ReadAndUnreadSitemapsCoveringAPage) {
    const std::string page = origin + "/page";
    CrawlFacts facts;
    // The two 404 sitemaps differ in their source. A missing file at the default location is no
    // gap, as nobody announced it, but a missing declared one may have listed the page.
    auto missingDefault = sitemap(origin + "/sitemap.xml", Source::defaultLocation);
    missingDefault.statusCode = 404;
    auto missingDeclared = sitemap(origin + "/declared.xml", Source::robotsTxt);
    missingDeclared.statusCode = 404;
    // 50000 entries still count as fully read. One more puts the sitemap in both lists: part of it
    // was read, and the page could be in the rest.
    auto huge = sitemap(origin + "/huge.xml", Source::sitemapIndex);
    huge.entryCount = 50001;
    auto full = sitemap(origin + "/full.xml", Source::sitemapIndex);
    full.entryCount = 50000;
    auto broken = sitemap(origin + "/broken.xml", Source::sitemapIndex);
    broken.failure = SitemapFact::Failure::malformed;
    // An index lists sitemaps and not pages, and /dir/s.xml covers only its own directory, so
    // neither can list /page and both are left out.
    auto index = sitemap(origin + "/index.xml", Source::sitemapIndex, {}, {origin + "/x.xml"});
    auto elsewhere = sitemap(origin + "/dir/s.xml", Source::sitemapIndex);
    facts.sitemaps = {missingDefault, missingDeclared, huge, full, broken, index, elsewhere};
    // Without a robots.txt in the facts, the source of /dir/later.xml grants nothing, so it stays
    // limited to /dir/ and does not appear for /page.
    facts.unreadSitemaps =
        std::vector<SitemapReference>{{origin + "/later.xml", Source::sitemapIndex},
                                      {origin + "/dir/later.xml", Source::robotsTxt}};
    facts.unreadSitemapCount = 2;
    const SitemapCoverage coverage(facts);

    std::vector<std::string> read;
    for (const SitemapFact* fact : coverage.readSitemaps(page))
        read.push_back(fact->url);
    EXPECT_EQ(read, (std::vector<std::string>{origin + "/huge.xml", origin + "/full.xml"}));
    // Sitemaps that were tried but not fully read come first, in the order of the facts, followed
    // by those never fetched.
    EXPECT_EQ(coverage.unreadSitemaps(page),
              (std::vector<std::string>{origin + "/declared.xml", origin + "/huge.xml",
                                        origin + "/broken.xml", origin + "/later.xml"}));
    // Two are counted and two are named, so the list is complete.
    EXPECT_FALSE(coverage.unreadSitemapsOmitted());

    // Without a count, nothing is known to be omitted. With 12 counted and 10 named, two are
    // missing from the list, and with the list gone altogether the count alone shows the gap.
    CrawlFacts counted;
    EXPECT_FALSE(SitemapCoverage(counted).unreadSitemapsOmitted());
    counted.unreadSitemapCount = 12;
    counted.unreadSitemaps =
        std::vector<SitemapReference>(10, {origin + "/u.xml", Source::sitemapIndex});
    EXPECT_TRUE(SitemapCoverage(counted).unreadSitemapsOmitted());
    counted.unreadSitemaps.reset();
    EXPECT_TRUE(SitemapCoverage(counted).unreadSitemapsOmitted());
}

TEST(SitemapCoverage, ManyListedURLsOutsideTheScopeAreReportedOnce) {
    CrawlFacts facts;
    SitemapFact big = sitemap(origin + "/dir/s.xml", Source::sitemapIndex);
    // The remainder gives 1000 different addresses, each listed 50 times, none of them under
    // /dir/.
    for (int i = 0; i < 50000; ++i)
        big.urls.push_back(origin + "/out/" + std::to_string(i % 1000));
    facts.sitemaps = {big};
    const SitemapCoverage coverage(facts);
    const auto violations = coverage.violations(facts.sitemaps[0]);
    // Repeats are merged and the first occurrence sets the place, so the 50000 entries give 1000
    // violations beginning with /out/0.
    EXPECT_EQ(violations.size(), 1000u);
    EXPECT_EQ(violations.front(), (ListedViolation{origin + "/out/0", Violation::path}));
}

} // namespace
} // namespace vantorel
